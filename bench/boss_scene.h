// boss_scene.h: the crowded final boss fight that the drawing benchmarks time, on the
// desktop (bench_sdl_boss_frame.cpp) and in a browser (web/bench_boss_frame.cpp). The
// game's own routines run and draw it through the SDL kit; beside it, the same frame's
// SDL calls, recorded once as a plain SDL2 program issues them (one call per sprite
// and per primitive), are replayed straight into SDL.
//
// The scene: stage 25 after four seconds of the final boss, with the fighter
// carrying four weapons at their top level and unable to be hit, so the tables stay
// full; then more of everything in the free slots of the tables, at two levels:
//   0 crowded: 100 more enemies (wanderers of three sizes, swaying targets, flying
//     projectiles), 512 shots of every kind, 32 items, 32 floating texts, 128
//     particles and 64 explosions (as many sprites as bench_sdl_frame's scene);
//   1 every table full: 400 more enemies, 512 shots, 32 items, 255 floating
//     texts, 512 particles and 511 explosions.
// 512 contact records in both. The world is restored from a snapshot before every
// kit frame.
#pragma once

// The SDL calls the recording stands in front of. A page links SDL statically and
// reaches these through the linker's --wrap, whose list web/CMakeLists.txt reads
// from this line.
#define KAKERA_BENCH_SDL_STAND_INS(X)                                                                              \
  X(SDL_RenderClear) X(SDL_SetRenderDrawColor) X(SDL_SetRenderDrawBlendMode) X(SDL_SetTextureColorMod)            \
  X(SDL_SetTextureAlphaMod) X(SDL_SetTextureBlendMode) X(SDL_RenderCopy) X(SDL_RenderCopyF) X(SDL_RenderCopyExF) \
  X(SDL_RenderGeometry) X(SDL_RenderFillRect) X(SDL_RenderFillRects) X(SDL_RenderPresent) X(SDL_DestroyTexture)

constexpr int BOSS_SCENE_CROWDED = 0;
constexpr int BOSS_SCENE_ALL_FULL = 1;

bool bossSceneSetUp();                   // the kit started, the fight 240 frames in; false: no kit
void bossScenePrepare(int crowd);        // the crowd put in, a few frames run, the plain frame recorded
void bossSceneRestore();                 // the crowded world as it was before its first frame
void bossSceneKitFrame();                // the frame loop's frame without its wait, through the kit
void bossScenePlainFrame();              // the recorded calls straight into SDL, then the present
void bossSceneSwallowDrawing(bool on);   // SDL's drawing calls and the present go nowhere while on
int bossSceneEnemies();                  // enemies in the prepared frame
int bossSceneShots();                    // shots in the prepared frame
int bossScenePlainCalls();               // SDL calls the plain frame makes
void bossSceneEnd();                     // the kit stopped, when it was started
