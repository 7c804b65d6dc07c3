// The crowded final boss fight of the drawing benchmarks and its plain SDL2 replay
// (boss_scene.h says what the scene holds).
//
// The plain SDL2 reference: the SDL calls of one kit frame, drawn call by call
// (the kit's batching switched off: one copy per sprite from the picture's own
// texture with its colour and alpha mods, one call per primitive), are recorded once, by
// stand-ins for those SDL functions that the kit's calls reach (each one passes
// the call on and, while recording, notes it with its arguments: textures, source
// and target rectangles, angles, flips, colour and alpha mods, blend modes, the
// triangles of lines, circles and boxes, and every text rasterised during the
// frame). The plain routine replays that list straight into SDL: the same
// textures, the same primitives and the same text rasterisation, with none of the
// kit's work (handles, state, geometry building, text cache look-ups) and none of
// the game's logic.
#include "boss_scene.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unordered_set>
#include <vector>

#include "enemy/enemy_table.h"
#include "enemy/hits.h"
#include "enemy/rewards.h"
#include "enemy/stage_file.h"
#include "flow/game_clock.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "flow/shake.h"
#include "flow/world.h"
#include "kit/common/kit_common.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_kit_internal.h"
#include "kit/sdl/sdl_libraries.h"
#include "main/frame_loop.h"
#include "main/frame_pacer.h"
#include "player/player.h"
#include "player/shots.h"
#include "view/assets.h"
#include "view/background.h"
#include "view/effects.h"
#include "view/popups.h"

namespace {

// --- the recorded SDL calls ------------------------------------------------------------
enum OpKind {
  OP_CLEAR,
  OP_DRAW_COLOR,
  OP_DRAW_BLEND,
  OP_TEX_COLOR,
  OP_TEX_ALPHA,
  OP_TEX_BLEND,
  OP_COPY,
  OP_COPY_F,
  OP_COPY_EX_F,
  OP_GEOMETRY,
  OP_FILL_RECT,
  OP_FILL_RECTS,
  OP_TEXT,  // a text rasterised and turned into a texture during the frame
};

struct Op {
  OpKind kind = OP_CLEAR;
  SDL_Texture* texture = nullptr;
  int a = 0, b = 0, c = 0, d = 0;  // colour, blend mode, counts, flags
  bool hasSrc = false, hasDst = false;
  SDL_Rect src{}, dst{};
  SDL_FRect fdst{};
  double angle = 0;
  int first = 0, count = 0, firstIndex = 0, indexCount = 0;  // into the pools below
  TTF_Font* font = nullptr;
  std::string text;
};

struct Recorder {
  bool on = false;
  bool swallow = false;  // drawing calls go nowhere: the frame's cost without SDL's drawing
  std::vector<Op> ops;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<SDL_Rect> rects;
  std::unordered_set<SDL_Texture*> used;  // textures the list refers to: kept alive
  std::vector<SDL_Texture*> deferred;     // their destruction, put off to the end
};
Recorder rec;

Op op(OpKind kind, SDL_Texture* texture = nullptr) {
  Op o;
  o.kind = kind;
  o.texture = texture;
  return o;
}

}  // namespace

// How a stand-in reaches the library's own call. On the desktop the kit links SDL
// dynamically, so a function of the same name in the program stands in front of the
// library's and dlsym(RTLD_NEXT) finds the library's. A page links SDL statically:
// there the linker's --wrap sends the kit's calls of each name to __wrap_<name> and
// __real_<name> is the library's (web/CMakeLists.txt lists the names).
#ifdef __EMSCRIPTEN__
#define STAND_IN(name) __wrap_##name
#define DECLARE_REAL(name) extern "C" decltype(name) __real_##name;
KAKERA_BENCH_SDL_STAND_INS(DECLARE_REAL)
#define REAL(name) static const auto real_##name = &__real_##name
#else
#define STAND_IN(name) name
namespace {
template <typename F>
F realFn(const char* name) {
  void* p = dlsym(RTLD_NEXT, name);
  if (!p) {
    std::fprintf(stderr, "bench: %s not found in the libraries\n", name);
    std::abort();
  }
  return reinterpret_cast<F>(p);
}
}  // namespace
#define REAL(name) static const auto real_##name = realFn<decltype(&name)>(#name)
#endif

// --- the stand-ins: the kit's calls into SDL pass through these --------------------------
extern "C" {
int STAND_IN(SDL_RenderClear)(SDL_Renderer* r) {
  REAL(SDL_RenderClear);
  if (rec.on) rec.ops.push_back(op(OP_CLEAR));
  if (rec.swallow) return 0;
  return real_SDL_RenderClear(r);
}
int STAND_IN(SDL_SetRenderDrawColor)(SDL_Renderer* r, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 ca) {
  REAL(SDL_SetRenderDrawColor);
  if (rec.on) {
    Op o = op(OP_DRAW_COLOR);
    o.a = cr | cg << 8 | cb << 16 | ca << 24;
    rec.ops.push_back(o);
  }
  return real_SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
}
int STAND_IN(SDL_SetRenderDrawBlendMode)(SDL_Renderer* r, SDL_BlendMode m) {
  REAL(SDL_SetRenderDrawBlendMode);
  if (rec.on) {
    Op o = op(OP_DRAW_BLEND);
    o.a = m;
    rec.ops.push_back(o);
  }
  return real_SDL_SetRenderDrawBlendMode(r, m);
}
int STAND_IN(SDL_SetTextureColorMod)(SDL_Texture* t, Uint8 cr, Uint8 cg, Uint8 cb) {
  REAL(SDL_SetTextureColorMod);
  if (rec.on) {
    Op o = op(OP_TEX_COLOR, t);
    o.a = cr | cg << 8 | cb << 16;
    rec.ops.push_back(o);
    rec.used.insert(t);
  }
  return real_SDL_SetTextureColorMod(t, cr, cg, cb);
}
int STAND_IN(SDL_SetTextureAlphaMod)(SDL_Texture* t, Uint8 alpha) {
  REAL(SDL_SetTextureAlphaMod);
  if (rec.on) {
    Op o = op(OP_TEX_ALPHA, t);
    o.a = alpha;
    rec.ops.push_back(o);
    rec.used.insert(t);
  }
  return real_SDL_SetTextureAlphaMod(t, alpha);
}
int STAND_IN(SDL_SetTextureBlendMode)(SDL_Texture* t, SDL_BlendMode m) {
  REAL(SDL_SetTextureBlendMode);
  if (rec.on) {
    Op o = op(OP_TEX_BLEND, t);
    o.a = m;
    rec.ops.push_back(o);
    rec.used.insert(t);
  }
  return real_SDL_SetTextureBlendMode(t, m);
}
int STAND_IN(SDL_RenderCopy)(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst) {
  REAL(SDL_RenderCopy);
  if (rec.on) {
    Op o = op(OP_COPY, t);
    if (src) o.hasSrc = true, o.src = *src;
    if (dst) o.hasDst = true, o.dst = *dst;
    rec.ops.push_back(o);
    rec.used.insert(t);
  }
  if (rec.swallow) return 0;
  return real_SDL_RenderCopy(r, t, src, dst);
}
int STAND_IN(SDL_RenderCopyF)(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
  REAL(SDL_RenderCopyF);
  if (rec.on) {
    Op o = op(OP_COPY_F, t);
    if (src) o.hasSrc = true, o.src = *src;
    if (dst) o.hasDst = true, o.fdst = *dst;
    rec.ops.push_back(o);
    rec.used.insert(t);
  }
  if (rec.swallow) return 0;
  return real_SDL_RenderCopyF(r, t, src, dst);
}
int STAND_IN(SDL_RenderCopyExF)(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                      const SDL_FPoint* centre, SDL_RendererFlip flip) {
  REAL(SDL_RenderCopyExF);
  if (rec.on) {
    Op o = op(OP_COPY_EX_F, t);
    if (src) o.hasSrc = true, o.src = *src;
    if (dst) o.hasDst = true, o.fdst = *dst;
    o.angle = angle;
    o.a = flip;
    rec.ops.push_back(o);
    rec.used.insert(t);
  }
  if (rec.swallow) return 0;
  return real_SDL_RenderCopyExF(r, t, src, dst, angle, centre, flip);
}
int STAND_IN(SDL_RenderGeometry)(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int n, const int* idx, int ni) {
  REAL(SDL_RenderGeometry);
  if (rec.on) {
    Op o = op(OP_GEOMETRY, t);
    o.first = static_cast<int>(rec.vertices.size());
    o.count = n;
    rec.vertices.insert(rec.vertices.end(), v, v + n);
    o.firstIndex = static_cast<int>(rec.indices.size());
    o.indexCount = idx ? ni : 0;
    if (idx) rec.indices.insert(rec.indices.end(), idx, idx + ni);
    rec.ops.push_back(o);
    if (t) rec.used.insert(t);
  }
  if (rec.swallow) return 0;
  return real_SDL_RenderGeometry(r, t, v, n, idx, ni);
}
int STAND_IN(SDL_RenderFillRect)(SDL_Renderer* r, const SDL_Rect* rect) {
  REAL(SDL_RenderFillRect);
  if (rec.on) {
    Op o = op(OP_FILL_RECT);
    if (rect) o.hasDst = true, o.dst = *rect;
    rec.ops.push_back(o);
  }
  if (rec.swallow) return 0;
  return real_SDL_RenderFillRect(r, rect);
}
int STAND_IN(SDL_RenderFillRects)(SDL_Renderer* r, const SDL_Rect* rects, int n) {
  REAL(SDL_RenderFillRects);
  if (rec.on) {
    Op o = op(OP_FILL_RECTS);
    o.first = static_cast<int>(rec.rects.size());
    o.count = n;
    rec.rects.insert(rec.rects.end(), rects, rects + n);
    rec.ops.push_back(o);
  }
  if (rec.swallow) return 0;
  return real_SDL_RenderFillRects(r, rects, n);
}
// The kit reaches SDL_ttf through its table of calls (sdl_libraries.h), loaded at run
// time: once the kit has started, the benchmark puts this in the table and keeps the
// library's own call.
decltype(&TTF_RenderUTF8_Blended) real_TTF_RenderUTF8_Blended = nullptr;
SDL_Surface* recordingTtfRender(TTF_Font* font, const char* text, SDL_Color fg) {
  if (rec.on) {
    Op o = op(OP_TEXT);
    o.font = font;
    o.text = text ? text : "";
    o.a = fg.r | fg.g << 8 | fg.b << 16 | fg.a << 24;
    rec.ops.push_back(o);
  }
  return real_TTF_RenderUTF8_Blended(font, text, fg);
}
void STAND_IN(SDL_RenderPresent)(SDL_Renderer* r) {
  REAL(SDL_RenderPresent);
  if (!rec.swallow) real_SDL_RenderPresent(r);
}
void STAND_IN(SDL_DestroyTexture)(SDL_Texture* t) {
  REAL(SDL_DestroyTexture);
  if (t && rec.used.count(t)) {  // the recorded frame still draws it
    rec.deferred.push_back(t);
    rec.used.erase(t);
    return;
  }
  real_SDL_DestroyTexture(t);
}
}  // extern "C"

namespace {

// --- the plain SDL2 routine: the recorded frame straight into SDL --------------------------
void plainFrame() {
  REAL(SDL_RenderClear);
  REAL(SDL_SetRenderDrawColor);
  REAL(SDL_SetRenderDrawBlendMode);
  REAL(SDL_SetTextureColorMod);
  REAL(SDL_SetTextureAlphaMod);
  REAL(SDL_SetTextureBlendMode);
  REAL(SDL_RenderCopy);
  REAL(SDL_RenderCopyF);
  REAL(SDL_RenderCopyExF);
  REAL(SDL_RenderGeometry);
  REAL(SDL_RenderFillRect);
  REAL(SDL_RenderFillRects);
  REAL(SDL_DestroyTexture);
  SDL_Renderer* r = sdlKitRenderer();
  for (const Op& o : rec.ops) {
    switch (o.kind) {
      case OP_CLEAR: real_SDL_RenderClear(r); break;
      case OP_DRAW_COLOR:
        real_SDL_SetRenderDrawColor(r, o.a & 255, (o.a >> 8) & 255, (o.a >> 16) & 255, (o.a >> 24) & 255);
        break;
      case OP_DRAW_BLEND: real_SDL_SetRenderDrawBlendMode(r, static_cast<SDL_BlendMode>(o.a)); break;
      case OP_TEX_COLOR: real_SDL_SetTextureColorMod(o.texture, o.a & 255, (o.a >> 8) & 255, (o.a >> 16) & 255); break;
      case OP_TEX_ALPHA: real_SDL_SetTextureAlphaMod(o.texture, static_cast<Uint8>(o.a)); break;
      case OP_TEX_BLEND: real_SDL_SetTextureBlendMode(o.texture, static_cast<SDL_BlendMode>(o.a)); break;
      case OP_COPY: real_SDL_RenderCopy(r, o.texture, o.hasSrc ? &o.src : nullptr, o.hasDst ? &o.dst : nullptr); break;
      case OP_COPY_F:
        real_SDL_RenderCopyF(r, o.texture, o.hasSrc ? &o.src : nullptr, o.hasDst ? &o.fdst : nullptr);
        break;
      case OP_COPY_EX_F:
        real_SDL_RenderCopyExF(r, o.texture, o.hasSrc ? &o.src : nullptr, o.hasDst ? &o.fdst : nullptr, o.angle,
                               nullptr, static_cast<SDL_RendererFlip>(o.a));
        break;
      case OP_GEOMETRY:
        real_SDL_RenderGeometry(r, o.texture, rec.vertices.data() + o.first, o.count,
                                o.indexCount ? rec.indices.data() + o.firstIndex : nullptr, o.indexCount);
        break;
      case OP_FILL_RECT: real_SDL_RenderFillRect(r, o.hasDst ? &o.dst : nullptr); break;
      case OP_FILL_RECTS: real_SDL_RenderFillRects(r, rec.rects.data() + o.first, o.count); break;
      case OP_TEXT: {
        // A plain routine rasterises the texts that changed, as the kit did.
        SDL_Color fg{static_cast<Uint8>(o.a), static_cast<Uint8>(o.a >> 8), static_cast<Uint8>(o.a >> 16),
                     static_cast<Uint8>(o.a >> 24)};
        if (SDL_Surface* s = real_TTF_RenderUTF8_Blended ? real_TTF_RenderUTF8_Blended(o.font, o.text.c_str(), fg)
                                                         : nullptr) {
          SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
          SDL_FreeSurface(s);
          if (t) real_SDL_DestroyTexture(t);
        }
        break;
      }
    }
  }
  SDL_RenderPresent(r);
}

// --- the game's crowded boss frame ----------------------------------------------------------
struct Snapshot {
  EnemySlot enemies[ENEMY_COUNT];
  ShotSlot shots[SHOT_COUNT];
  ItemSlot items[ITEM_COUNT];
  PopupText popups[POPUP_COUNT];
  Particle particles[PARTICLE_COUNT];
  Explosion explosions[EXPLOSION_COUNT];
  ContactRecord contacts[CONTACT_COUNT];
  Player player;
  int32_t stateFrame;
};
Snapshot base, snapshot;  // after the boss's first seconds; that plus the crowd

void save(Snapshot& snapshot) {
  std::memcpy(snapshot.enemies, enemies, sizeof enemies);
  std::memcpy(snapshot.shots, shots, sizeof shots);
  std::memcpy(snapshot.items, items, sizeof items);
  std::memcpy(snapshot.popups, popups, sizeof popups);
  std::memcpy(snapshot.particles, particles, sizeof particles);
  std::memcpy(snapshot.explosions, explosions, sizeof explosions);
  std::memcpy(snapshot.contacts, contacts, sizeof contacts);
  snapshot.player = player;
  snapshot.stateFrame = stateFrame;
}

void restore(const Snapshot& snapshot) {
  std::memcpy(enemies, snapshot.enemies, sizeof enemies);
  std::memcpy(shots, snapshot.shots, sizeof shots);
  std::memcpy(items, snapshot.items, sizeof items);
  std::memcpy(popups, snapshot.popups, sizeof popups);
  std::memcpy(particles, snapshot.particles, sizeof particles);
  std::memcpy(explosions, snapshot.explosions, sizeof explosions);
  std::memcpy(contacts, snapshot.contacts, sizeof contacts);
  player = snapshot.player;
  stateFrame = snapshot.stateFrame;
}

uint32_t noButtons() { return 0; }

// The frame loop's frame without the wait for the next frame's time.
void gameFrame() {
  updateAndDraw();
  gfxPresent();
}

constexpr int BOSS_WARM_UP_FRAMES = 240;
constexpr int32_t FINAL_STAGE = 25;
constexpr int EXTRA_ENEMIES = 400;

void invulnerableFighter() {
  player.blinkFrames = 1000000;  // never hit: the tables stay full
  player.x = 640;
  player.y = 640;
}

// How full the tables are made: a crowded fight, and every table full.
struct Crowd {
  int enemies, shots, items, popups, particles, explosions;
};
constexpr Crowd CROWDS[2] = {
    {100, 512, 32, 32, 128, 64},               // crowded: as many sprites as the plain frame benchmark
    {EXTRA_ENEMIES, SHOT_COUNT, ITEM_COUNT, POPUP_COUNT, PARTICLE_COUNT, EXPLOSION_COUNT - 1},  // all full
};

void crowd(const Crowd& c) {
  int placed = 0;
  for (int i = 1; i < ENEMY_COUNT && placed < c.enemies; ++i) {
    if (enemies[i].state != 0) continue;
    const int role = placed % 4;
    ++placed;
    if (role < 2) {  // wanderers of all three sizes, already wandering
      spawnWanderer(i, 5 + i % 3, KIND_WANDERER);
      EnemySlot& e = enemies[i];
      e.timer = e.counter = e.safeTimer = 0;
      e.state = 10;
      e.x = 330 + (i * 37) % 620;
      e.y = 20 + (i * 53) % 560;
      e.angleDeg = (i * 29) % 90 - 45;
    } else {  // swaying targets and flying projectiles
      EnemySlot& e = enemies[i];
      e = {};
      e.kind = role == 2 ? KIND_TARGET : KIND_PROJECTILE;
      e.type = role == 2 ? 1 : 0;
      e.image = role == 2 ? imgEnemy[1 + i % 4] : imgEnemyShot[i % ENEMY_SHOT_IMAGE_COUNT];
      e.frames = role == 2 ? 2 : 1;
      e.frameW = e.frameH = e.hitW = e.hitH = role == 2 ? 44 : 12;
      e.x = e.anchorX = 340 + (i * 41) % 600;
      e.y = e.anchorY = 30 + (i * 31) % 520;
      e.speed = e.vx = e.vy = 1;
      e.hp = role == 2 ? 1000000000 : -1;
      e.state = role == 2 ? 2 : 9;
      e.timer = 100000;
      e.scale = 1;
      e.alpha = 255;
      e.angleDeg = (i * 13) % 360;
    }
  }
  for (int j = 0; j < c.shots; ++j) {
    ShotSlot& s = shots[j];
    if (s.used) continue;
    s = {};
    s.used = 1;
    s.kind = (j / 16) % 7;  // bursts of one weapon fill the table in runs
    s.image = imgShot[s.kind];
    s.w = s.h = s.hitW = s.hitH = 12;
    s.x = 330 + (j * 43) % 620;
    s.y = 10 + (j * 59) % 700;
    s.vy = s.kind == SHOT_BURST ? 0 : -1;
    s.speed = 5;
    s.life = 100000;
    s.damage = 1;
    s.weaponSlot = 0;
    if (s.kind == SHOT_LASER) {
      s.link = 0;
      s.tracking = 1;
      s.w = s.h = 8;
      s.beamBottom = s.y + 100;
    }
  }
  for (int k = 0; k < c.items; ++k) {
    if (items[k].used) continue;
    items[k] = {};
    items[k].used = 1;
    items[k].reward = 9 + k % 7;
    items[k].image = imgItem[items[k].reward];
    items[k].w = items[k].h = items[k].hitW = items[k].hitH = 24;
    items[k].x = 340 + k * 18;
    items[k].y = 20 + k * 9;
  }
  for (int k = 0; k < c.popups; ++k) spawnPopup(9 + k % 11);
  for (int k = 0; k < c.particles; ++k) {
    if (particles[k].active) continue;
    particles[k] = {};
    particles[k].active = 1;
    particles[k].x = 330 + k % 600;
    particles[k].y = k % 700;
    particles[k].size = 3;
    particles[k].speed = 4;
    particles[k].life = 15;
    particles[k].colour = colWhite;
  }
  for (int k = 1; k <= c.explosions; ++k) {
    if (explosions[k].active) continue;
    explosions[k] = {};
    explosions[k].active = 1;
    explosions[k].flags = FLAG_STRIP;
    explosions[k].age = 2 + k % 25;
    explosions[k].kind = 1;
    explosions[k].x = 330 + (k * 7) % 600;
    explosions[k].y = (k * 11) % 700;
  }
  for (int k = 0; k < CONTACT_COUNT; ++k) {
    if (contacts[k].used) continue;
    contacts[k] = {};
    contacts[k].used = 1;
    contacts[k].shotKind = SHOT_BURST;
    contacts[k].shotIndex = k;
    contacts[k].enemyIndex = 1 + (k * 7) % (ENEMY_COUNT - 1);
    contacts[k].enemyType = 99;
    contacts[k].cooldown = 100000;
  }
}

int countUsed() {
  int n = 0;
  for (const EnemySlot& e : enemies) n += e.state != 0;
  return n;
}

bool ready = false;
int enemiesInFrame = 0, shotsInFrame = 0;

bool setUp() {
  if (ready) return true;
  resetWorld();
  if (startUp() != 0) return false;
  sdlPrefetchWaitForText();
  if (sdlTtf.RenderUTF8_Blended && sdlTtf.RenderUTF8_Blended != recordingTtfRender) {
    real_TTF_RenderUTF8_Blended = sdlTtf.RenderUTF8_Blended;
    sdlTtf.RenderUTF8_Blended = recordingTtfRender;
  }
  kitRandSeed(25);
  sdlKitSetPadSource(noButtons);
  // The last stage of area 2 is about to begin: the next frame loads the final boss.
  stageNo = 24;
  areaFlags = 2;
  gameState = STATE_NEXT_STAGE;
  player = {};
  player.x = 640;
  player.y = 640;
  player.alive = 1;
  player.hitW = 16;
  player.hitH = 40;
  player.baseSpeed = 5.0;
  for (int s = 0; s < MAX_SLOTS; ++s) {  // front shot, side shot, missile, laser at their top level
    static constexpr int32_t IDS[MAX_SLOTS] = {0, 1, 3, 6};
    player.slotUsed[s] = 1;
    player.weaponId[s] = IDS[s];
    player.weaponLevel[s] = MAX_LEVEL;
  }
  player.slotCount = MAX_SLOTS;
  deadlineMs = clockMs() + TIME_LIMIT_MS * 10;
  clockRunning = 1;
  for (int f = 0; f < BOSS_WARM_UP_FRAMES; ++f) {
    invulnerableFighter();
    gameFrame();
    winPumpMessages();
  }
  if (gameState != STATE_BOSS_STAGE || stageNo != FINAL_STAGE)
    std::fprintf(stderr, "bench: expected the final boss fight, got state %d stage %d\n", gameState, stageNo);
  invulnerableFighter();
  save(base);
  ready = true;
  return true;
}

// The base fight with crowd c on top, a few frames to warm the caches, then one
// frame's SDL calls recorded for the plain routine.
int preparedCrowd = -1;
void prepare(int level) {
  if (preparedCrowd == level) return;
  preparedCrowd = level;
  restore(base);
  crowd(CROWDS[level]);
  save(snapshot);
  enemiesInFrame = countUsed();
  shotsInFrame = 0;
  for (const ShotSlot& s : shots) shotsInFrame += s.used != 0;
  for (int i = 0; i < 5; ++i) {
    restore(snapshot);
    gameFrame();
    winPumpMessages();
  }
  // The reference is what a plain SDL2 program issues: the kit's frame drawn call by
  // call (one copy per sprite with its colour and alpha mods, one call per
  // primitive), each picture from its own texture.
  sdlKitSetBatching(SdlBatching::Off);
  restore(snapshot);
  gameFrame();
  winPumpMessages();
  restore(snapshot);
  rec.ops.clear();
  rec.vertices.clear();
  rec.indices.clear();
  rec.rects.clear();
  rec.on = true;
  gameFrame();
  rec.on = false;
  sdlKitSetBatching(SdlBatching::Auto);
  winPumpMessages();
  if (const char* dir = std::getenv("KAKERA_BENCH_SCREENSHOTS")) {
    restore(snapshot);
    std::string path = std::string(dir) + "/bench-boss-kit-" + std::to_string(level) + ".png";
    sdlKitScreenshotAtPresent(path.c_str());
    gameFrame();
    winPumpMessages();
  }
}

}  // namespace

bool bossSceneSetUp() { return setUp(); }
void bossScenePrepare(int crowd) { prepare(crowd); }
void bossSceneRestore() { restore(snapshot); }
void bossSceneKitFrame() { gameFrame(); }
void bossScenePlainFrame() { plainFrame(); }
void bossSceneSwallowDrawing(bool on) { rec.swallow = on; }
int bossSceneEnemies() { return enemiesInFrame; }
int bossSceneShots() { return shotsInFrame; }
int bossScenePlainCalls() { return static_cast<int>(rec.ops.size()); }
void bossSceneEnd() {
  if (!ready) return;
  sdlKitSetPadSource(nullptr);
  kitEnd();
  ready = false;
}
