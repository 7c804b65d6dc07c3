// The yardstick for the game's start-up: a plain SDL2 program that opens the same
// 1280 x 720 window with the accelerated renderer, clears it and presents once,
// then ends. It prints the moment of that present as the game's kit does
// (KAKERA_REPORT_FIRST_FRAME): "kakera-first-frame <unix time in ns> <main thread
// CPU ms> <process CPU ms>" on stderr. scripts/measure_startup.sh runs it and the
// game in turn and reports the ratio of their medians.
#include <SDL.h>

#include <cstdio>
#include <ctime>

int main(int, char**) {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "startup_empty_window: SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("ソラノカケラ", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "startup_empty_window: no window or renderer: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  timespec now{}, thread{}, process{};
  clock_gettime(CLOCK_REALTIME, &now);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process);
  auto ms = [](const timespec& t) { return t.tv_sec * 1000.0 + t.tv_nsec / 1e6; };
  std::fprintf(stderr, "kakera-first-frame %lld %.0f %.0f\n",
               static_cast<long long>(now.tv_sec) * 1000000000LL + static_cast<long long>(now.tv_nsec), ms(thread),
               ms(process));
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
