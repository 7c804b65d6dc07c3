// The headless kit: every kit operation, without a screen or a sound device.
#include "kit/headless/headless_kit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/common/key_names.h"
#include "kit/common/kit_common.h"
#include "kit/kit_filters.h"

namespace {
// Caps on how many of each the kit will load. A load past the cap returns -1.
constexpr int MAX_IMAGES = 512;
constexpr int MAX_SOUNDS = 128;
constexpr int MAX_FONTS = 32;

// Only the size from the PNG header and the path are kept; no pixels.
struct Image {
  int w, h;
  std::string path;
};
struct Sound {
  std::string path;
  int buffers;
  int volume;
  // sndPlay raises this up to buffers and sndStop sets it to 0. Nothing else lowers it.
  int playing;  // buffers sounding
};
struct Font {
  int size;
};

// All headless state lives in this one value, so hlReset restores everything by assigning Kit{}.
struct Kit {
  // Time moves only through hlAdvanceClock and sysSleepMs, never with real time.
  int32_t clock = 1000;
  std::string title;          // the window caption asked for
  uint32_t pad = 0;
  int active = 1;
  bool closeRequested = false;
  int pumpsUntilFocus = 0;    // above 0: counts message pumps down to a scheduled focus return
  uint32_t padOnFocus = 0;    // the pad mask from the focus return on
  bool failInit = false;
  // When false, record and recordSound store nothing, and the text calls skip formatting.
  bool recording = true;
  // Counts presents that no present filter vetoed.
  int presents = 0;
  int kitEnds = 0;
  // The current blend and tint. Each recorded draw copies them.
  int blendMode = BLEND_NONE, blendValue = 255;
  int tintR = 255, tintG = 255, tintB = 255;
  std::vector<Image> images;
  std::vector<Sound> sounds;
  std::vector<Font> fonts;
  std::vector<HlDraw> draws;
  std::vector<HlSound> soundLog;
  // Holds dbgPrint lines. dbgPrint drops the oldest past 4096.
  std::vector<std::string> log;
  const KitFilters* filters = nullptr;  // kitSetFilters
  int fastKey = 0;                      // hlSetFastKey
  uint32_t (*padSource)() = nullptr;    // hlSetPadSource
  int inactiveReads = 0;                // hlLoseFocusFor
  int stopSignal = 0;                   // hlRaiseStopSignal
  bool leftOut = false;                 // the filters left this frame's drawing out
  // The player's bindings (as the window's defaults), keys and pad buttons held,
  // presses not yet taken, loudness.
  int boundKey[KIT_BUTTON_COUNT] = {KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_Z, KEY_X, KEY_C, KEY_A,
                                    KEY_S,    KEY_D,    KEY_Q,     KEY_W,  KEY_ESCAPE, KEY_SPACE};
  // Same button order as boundKey: the first four game buttons go to the D-pad directions, and the
  // rest to pad buttons 1 to 10 in turn.
  int boundPad[KIT_BUTTON_COUNT] = {PADB_DPAD_DOWN, PADB_DPAD_LEFT, PADB_DPAD_RIGHT, PADB_DPAD_UP, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The held lists hold each code at most once. The press queues get a code each time it goes from
  // up to down, taken oldest first.
  std::vector<int> keysHeld, padsHeld, keyPresses, padPresses;
  // Master volumes range from 0 to 10 and scale a sound's volume in tenths.
  int masterMusic = 10, masterEffects = 10;
  int muted = 0;
};
Kit kit;

// Reads only the first 24 bytes: the signature, then the IHDR chunk's big-endian width at bytes 16
// to 19 and height at bytes 20 to 23.
bool readPngSize(const char* path, int* w, int* h) {
  char full[2048];
  if (!kitResolvePath(path, full, sizeof full)) return false;
  FILE* f = std::fopen(full, "rb");
  if (!f) return false;
  unsigned char head[24];
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  static const unsigned char SIG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (n < 24 || std::memcmp(head, SIG, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  *w = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
  *h = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
  // A zero size, a size with the high bit set (read as negative) or one of 65536 or more fails, so
  // gfxLoadImage returns -1.
  return *w > 0 && *h > 0 && *w < 65536 && *h < 65536;
}

// A sound file only has to hold at least one byte; its content is not checked.
bool fileNonEmpty(const char* path) {
  char full[2048];
  if (!kitResolvePath(path, full, sizeof full)) return false;
  FILE* f = std::fopen(full, "rb");
  if (!f) return false;
  int c = std::fgetc(f);
  std::fclose(f);
  return c != EOF;
}

// Handles are 1-based positions in the vector. Nothing is ever removed, so a handle stays valid
// until hlReset.
const Image* imageOf(int handle) {
  if (handle < 1 || handle > static_cast<int>(kit.images.size())) return nullptr;
  return &kit.images[handle - 1];
}
Sound* soundOf(int handle) {
  if (handle < 1 || handle > static_cast<int>(kit.sounds.size())) return nullptr;
  return &kit.sounds[handle - 1];
}
const Font* fontOf(int handle) {
  if (handle < 1 || handle > static_cast<int>(kit.fonts.size())) return nullptr;
  return &kit.fonts[handle - 1];
}

// Keeps the first 12 ints. It returns the stored draw so the caller can add colour, doubles or
// text. The pointer is valid only until the next push_back. It returns nullptr while not recording
// or in a left-out frame, and every caller checks for that.
HlDraw* record(const char* op, std::initializer_list<int32_t> ints) {
  if (!kit.recording || kit.leftOut) return nullptr;
  HlDraw d{};
  d.op = op;
  int i = 0;
  for (int32_t v : ints)
    if (i < 12) d.a[i++] = v;
  d.blendMode = kit.blendMode;
  d.blendValue = kit.blendValue;
  d.tintR = kit.tintR;
  d.tintG = kit.tintG;
  d.tintB = kit.tintB;
  kit.draws.push_back(d);
  return &kit.draws.back();
}

// Sounds are logged even in a frame the filters left out; only recording turns this off.
void recordSound(const char* op, int32_t sound, int32_t mode, int32_t fromStart) {
  if (kit.recording) kit.soundLog.push_back({op, sound, mode, fromStart});
}

// Formatted text is cut to 1023 bytes.
std::string formatText(const char* format, va_list args) {
  if (!format) return {};
  char buf[1024];
  std::vsnprintf(buf, sizeof buf, format, args);
  return buf;
}

// Pixel width of a text in the headless kit: half the size per ASCII character,
// the full size per other character (kana, kanji, arrows).
int textWidth(int size, const std::string& s) {
  int w = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c != '\n') w += size / 2;
    } else if ((c & 0xC0) != 0x80) {
      w += size;
    }
  }
  return w;
}
}  // namespace

namespace {
// Pressing a held code again, or releasing one that is not held, changes nothing.
void setHeld(std::vector<int>* held, int v, int down) {
  for (size_t i = 0; i < held->size(); ++i)
    if ((*held)[i] == v) {
      if (!down) held->erase(held->begin() + static_cast<long>(i));
      return;
    }
  if (down) held->push_back(v);
}

// The .ogg ending decides which master volume applies to the sound.
bool isMusicPath(const std::string& path) { return path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0; }

// Presses come out first in, first out. An empty queue gives 0.
int takeFirst(std::vector<int>* presses) {
  if (presses->empty()) return 0;
  const int v = presses->front();
  presses->erase(presses->begin());
  return v;
}
}  // namespace

// --- controls ---
void hlHoldKey(int key, int down) {
  // wasHeld is read before setHeld, so only a change from up to down queues a press. A press of M
  // also flips the mute.
  const bool wasHeld = std::find(kit.keysHeld.begin(), kit.keysHeld.end(), key) != kit.keysHeld.end();
  setHeld(&kit.keysHeld, key, down);
  if (down && !wasHeld) {
    kit.keyPresses.push_back(key);
    if (key == KEY_M) kit.muted = 1 - kit.muted;
  }
}
void hlHoldPadButton(int padButton, int down) {
  const bool wasHeld = std::find(kit.padsHeld.begin(), kit.padsHeld.end(), padButton) != kit.padsHeld.end();
  setHeld(&kit.padsHeld, padButton, down);
  if (down && !wasHeld) kit.padPresses.push_back(padButton);
}
// Returns -1 outside the button range, which sets it apart from any real binding.
int hlBoundKey(int button) { return button >= 0 && button < KIT_BUTTON_COUNT ? kit.boundKey[button] : -1; }
int hlBoundPadButton(int button) { return button >= 0 && button < KIT_BUTTON_COUNT ? kit.boundPad[button] : -1; }
int hlMasterMusic() { return kit.masterMusic; }
int hlMasterEffects() { return kit.masterEffects; }
int hlSoundHeardVolume(int32_t sound) {
  if (sound < 1 || sound > static_cast<int32_t>(kit.sounds.size()) || kit.muted) return 0;
  const auto& s = kit.sounds[sound - 1];
  // Volume 200 with effects at 7 gives 200 * 7 / 10 = 140. Any sound gives 0 while muted.
  return s.volume * (isMusicPath(s.path) ? kit.masterMusic : kit.masterEffects) / 10;
}

void hlReset() {
  // The open files and the served file are kept outside Kit, so they are cleared by hand. Seeding
  // 1 makes every reset start the same random sequence.
  kitCloseAllFiles();
  kitServeFileFromMemory(nullptr, nullptr, 0);
  kit = Kit{};
  kitRandSeed(1);
}
void hlSetDataRoot(const char* folder) { kitSetDataRoot(folder); }
void hlServeFile(const char* path, const void* data, size_t size) {
  // The copy lives until the next call, so the caller's buffer may go.
  static std::string bytes;
  // The bytes are copied into the static string. Null data serves an empty file.
  bytes.assign(data ? static_cast<const char*>(data) : "", data ? size : 0);
  kitServeFileFromMemory(path, bytes.data(), bytes.size());
}
void hlSetPad(uint32_t mask) { kit.pad = mask; }
void hlSetActive(int active) { kit.active = active; }
void hlSetFastKey(int held) { kit.fastKey = held; }
void hlSetPadSource(uint32_t (*source)()) { kit.padSource = source; }
void hlLoseFocusFor(int reads) { kit.inactiveReads = reads; }
void hlCloseWindow() { kit.closeRequested = true; }
void hlRaiseStopSignal(int signal) { kit.stopSignal = signal; }
// The focus return happens inside that many winPumpMessages calls. It makes the kit active and
// replaces the pad mask.
void hlFocusReturnsAfter(int pumps, uint32_t kitMask) {
  kit.pumpsUntilFocus = pumps;
  kit.padOnFocus = kitMask;
}
void hlFailInit(int fail) { kit.failInit = fail != 0; }
void hlSeed(uint64_t seed) { kitRandSeed(seed); }
void hlAdvanceClock(int32_t ms) { kit.clock += ms; }
void hlSetRecording(bool on) { kit.recording = on; }
void hlClearRecords() {
  kit.draws.clear();
  kit.soundLog.clear();
  kit.log.clear();
}
const std::vector<HlDraw>& hlDraws() { return kit.draws; }
const std::vector<HlSound>& hlSounds() { return kit.soundLog; }
const std::vector<std::string>& hlLog() { return kit.log; }
int hlPresentCount() { return kit.presents; }
int hlKitEndCount() { return kit.kitEnds; }
int hlCountDraws(const char* op) {
  int n = 0;
  for (const auto& d : kit.draws)
    if (d.op == op) ++n;
  return n;
}
int hlCountPlays(int32_t sound) {
  int n = 0;
  for (const auto& s : kit.soundLog)
    if (s.op == "sndPlay" && s.sound == sound) ++n;
  return n;
}
bool hlSoundPlaying(int32_t sound) {
  const Sound* s = soundOf(sound);
  return s && s->playing > 0;
}
std::string hlImagePath(int32_t image) {
  const Image* i = imageOf(image);
  return i ? i->path : std::string();
}
std::string hlSoundPath(int32_t sound) {
  const Sound* s = soundOf(sound);
  return s ? s->path : std::string();
}
int hlSoundVolume(int32_t sound) {
  const Sound* s = soundOf(sound);
  return s ? s->volume : -1;
}
int hlSoundBuffers(int32_t sound) {
  const Sound* s = soundOf(sound);
  return s ? s->buffers : -1;
}
std::string hlWindowTitle() { return kit.title; }
int hlFontSize(int32_t font) {
  const Font* f = fontOf(font);
  return f ? f->size : 0;
}

// --- window and kit life ---
void winSetTitle(const char* title) { kit.title = title ? title : ""; }
void winSetGraphMode(int, int, int, int) {}
void winSetWindowed(int) {}
void winSetIcon(int) {}
void winSetAlwaysRun(int) {}
int kitInit() { return kit.failInit ? -1 : 0; }
void kitEnd() {
  ++kit.kitEnds;
  kitCloseAllFiles();
}
int winPumpMessages() {
  // It counts down only while above 0, so 0 means no return is scheduled.
  if (kit.pumpsUntilFocus > 0 && --kit.pumpsUntilFocus == 0) {
    kit.active = 1;
    kit.pad = kit.padOnFocus;
  }
  // A close request or a stop signal both make every later pump return -1.
  return kit.closeRequested || kit.stopSignal != 0 ? -1 : 0;
}
int winIsActive() {
  int active = kit.active;
  // Reports inactive for the next N reads whatever active holds. A filter still has the last word.
  if (kit.inactiveReads > 0) {
    --kit.inactiveReads;
    active = 0;
  }
  return kit.filters && kit.filters->active ? kit.filters->active(active) : active;
}

// --- frame ---
void gfxSetBackground(int, int, int, int) {}
void gfxDrawToBackBuffer(int) {}
void gfxClear() {  // recorded for every frame; a frame left out records no drawing after it
  kit.leftOut = false;
  record("gfxClear", {});
  // A draw filter that returns 0 sets leftOut after gfxClear has been recorded. record then
  // returns nullptr for the rest of the frame, until the next gfxClear.
  if (kit.filters && kit.filters->draw && kit.filters->draw() == 0) kit.leftOut = true;
}
void gfxPresent() {
  // A present filter that returns 0 skips both the count and the record.
  if (kit.filters && kit.filters->present && kit.filters->present() == 0) return;
  ++kit.presents;
  record("gfxPresent", {});
}

// --- time, random, input, OS ---
int32_t clockMs() { return kit.filters && kit.filters->clock ? kit.filters->clock(kit.clock) : kit.clock; }
uint32_t inputPad1() {
  // A pad source overrides hlSetPad. Held keys and pad buttons then OR in the bits of the game
  // buttons they are bound to: holding Z, bound to button 4, sets 1u << 4 = 16.
  uint32_t mask = kit.padSource ? kit.padSource() : kit.pad;
  for (int b = 0; b < KIT_BUTTON_COUNT; ++b) {
    for (int k : kit.keysHeld)
      if (k == kit.boundKey[b]) mask |= 1u << b;
    for (int p : kit.padsHeld)
      if (p == kit.boundPad[b]) mask |= 1u << b;
  }
  return kit.filters && kit.filters->pad ? kit.filters->pad(mask) : mask;
}
void sysSleepMs(int ms) {
  // A sleep filter may change the wait. Only a positive result advances the clock, and there is no
  // real sleep.
  if (kit.filters && kit.filters->sleep) ms = kit.filters->sleep(ms, kit.fastKey);
  if (ms > 0) kit.clock += ms;
}
void kitSetFilters(const KitFilters* filters) { kit.filters = filters; }
void inputBindKey(int button, int key) {
  // Out-of-range buttons or codes leave the binding as it was.
  if (button >= 0 && button < KIT_BUTTON_COUNT && key >= 0 && key < KEY_CODE_LIMIT) kit.boundKey[button] = key;
}
void inputBindPadButton(int button, int padButton) {
  if (button >= 0 && button < KIT_BUTTON_COUNT && padButton >= 0 && padButton < PAD_BUTTON_LIMIT)
    kit.boundPad[button] = padButton;
}
int inputNextKey() { return takeFirst(&kit.keyPresses); }
int inputNextPadButton() { return takeFirst(&kit.padPresses); }
void sndSetMasterVolumes(int music, int effects) {
  // Both volumes are clamped to 0 to 10.
  kit.masterMusic = music < 0 ? 0 : music > 10 ? 10 : music;
  kit.masterEffects = effects < 0 ? 0 : effects > 10 ? 10 : effects;
}
void sndSetMuted(int muted) { kit.muted = muted != 0 ? 1 : 0; }
int sndMuted() { return kit.muted; }
uint32_t sysCalendarSeed() { return 12345u; }
int sysStopSignal() { return kit.stopSignal; }

// --- colours, images, primitives ---
KitColour gfxColor(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  // Opaque colour with alpha FF and each channel clamped. gfxColor(300, -5, 16) gives 0xFFFF0010.
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}
int gfxLoadImage(const char* path) {
  int w = 0, h = 0;
  // A null path, a file that is not a readable PNG or a full table gives -1. Otherwise the handle
  // is the new vector size.
  if (!path || !readPngSize(path, &w, &h) || static_cast<int>(kit.images.size()) >= MAX_IMAGES) return -1;
  kit.images.push_back({w, h, path});
  return static_cast<int>(kit.images.size());
}
int gfxImageSize(int image, int* width, int* height) {
  const Image* i = imageOf(image);
  if (width) *width = i ? i->w : 0;
  if (height) *height = i ? i->h : 0;
  return i ? 0 : -1;
}
void gfxDrawImage(int x, int y, int image, int transparent) {
  if (imageOf(image)) record("gfxDrawImage", {x, y, image, transparent});
}
void gfxDrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  if (imageOf(image)) record("gfxDrawImageStretched", {x1, y1, x2, y2, image, transparent});
}
void gfxDrawImagePart(int x, int y, int sx, int sy, int w, int h, int image, int transparent, int flipX, int flipY) {
  if (imageOf(image)) record("gfxDrawImagePart", {x, y, sx, sy, w, h, image, transparent, flipX, flipY});
}
void gfxDrawImagePartStretched(int x1, int y1, int x2, int y2, int sx, int sy, int w, int h, int image,
                               int transparent) {
  if (imageOf(image)) record("gfxDrawImagePartStretched", {x1, y1, x2, y2, sx, sy, w, h, image, transparent});
}
void gfxDrawImagePartRotated(int cx, int cy, int sx, int sy, int w, int h, double scale, double angle, int image,
                             int transparent, int flipX, int flipY) {
  if (!imageOf(image)) return;
  // scale and angle are doubles, so they go into d[0] and d[1] rather than the int list.
  if (HlDraw* d = record("gfxDrawImagePartRotated", {cx, cy, sx, sy, w, h, image, transparent, flipX, flipY})) {
    d->d[0] = scale;
    d->d[1] = angle;
  }
}
void gfxRect(int x1, int y1, int x2, int y2, KitColour colour, int filled, double thickness) {
  if (HlDraw* d = record("gfxRect", {x1, y1, x2, y2, filled})) {
    d->colour = colour;
    d->d[0] = thickness;
  }
}
void gfxRoundRect(int x1, int y1, int x2, int y2, int rx, int ry, KitColour colour, int filled) {
  if (HlDraw* d = record("gfxRoundRect", {x1, y1, x2, y2, rx, ry, filled})) d->colour = colour;
}
void gfxLine(int x1, int y1, int x2, int y2, KitColour colour, double thickness) {
  if (HlDraw* d = record("gfxLine", {x1, y1, x2, y2})) {
    d->colour = colour;
    d->d[0] = thickness;
  }
}
void gfxCircle(int cx, int cy, int r, KitColour colour, int filled, double thickness) {
  if (HlDraw* d = record("gfxCircle", {cx, cy, r, filled})) {
    d->colour = colour;
    d->d[0] = thickness;
  }
}
void gfxSetBlend(int mode, int value) {
  kit.blendMode = mode;
  kit.blendValue = value < 0 ? 0 : value > 255 ? 255 : value;
}
void gfxSetTint(int r, int g, int b) {
  auto c = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  kit.tintR = c(r);
  kit.tintG = c(g);
  kit.tintB = c(b);
}

// --- fonts and text ---
int fontCreate(const char*, int size, int) {
  if (size <= 0 || static_cast<int>(kit.fonts.size()) >= MAX_FONTS) return -1;
  kit.fonts.push_back({size});
  return static_cast<int>(kit.fonts.size());
}
void fontDrawText(int x, int y, KitColour colour, int font, const char* format, ...) {
  if (!fontOf(font) || !kit.recording) return;  // a text nobody records needs no formatting
  va_list args;
  va_start(args, format);
  std::string text = formatText(format, args);
  va_end(args);
  // Text is formatted before record, so in a left-out frame it is formatted and then dropped.
  if (HlDraw* d = record("fontDrawText", {x, y, font})) {
    d->colour = colour;
    d->text = text;
  }
}
void fontDrawTextEdged(int x, int y, KitColour colour, KitColour edgeColour, int font, const char* format, ...) {
  if (!fontOf(font) || !kit.recording) return;  // a text nobody records needs no formatting
  va_list args;
  va_start(args, format);
  std::string text = formatText(format, args);
  va_end(args);
  if (HlDraw* d = record("fontDrawTextEdged", {x, y, font})) {
    d->colour = colour;
    d->edgeColour = edgeColour;
    d->text = text;
  }
}
int fontTextWidth(int font, const char* format, ...) {
  const Font* f = fontOf(font);
  if (!f) return 0;
  va_list args;
  va_start(args, format);
  std::string text = formatText(format, args);
  va_end(args);
  // The widest line counts.
  int widest = 0;
  size_t start = 0;
  // The <= measures a last empty line after a trailing newline and measures empty text once. At
  // size 10, "ab\ncdef" gives 10 and 20 and returns 20.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    int w = textWidth(f->size, text.substr(start, end - start));
    if (w > widest) widest = w;
    start = end + 1;
  }
  return widest;
}
void dbgDrawText(int x, int y, KitColour colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatText(format, args);
  va_end(args);
  if (HlDraw* d = record("dbgDrawText", {x, y})) {
    d->colour = colour;
    d->text = text;
  }
}
const char* kitGameFolder() { return kitDataRoot(); }
// Recorded in the log (as "title: text") for tests; no box.
void kitShowError(const char* title, const char* text) {
  // The text is wrapped at 72 columns, so one log line may hold several lines.
  std::string line = std::string(title ? title : "") + ": " + kitWrapText(text, KIT_MESSAGE_COLUMNS);
  std::fprintf(stderr, "%s\n", line.c_str());
  dbgPrint(line.c_str());
}
void dbgPrint(const char* text) {
  if (!text) return;
  kit.log.emplace_back(text);
  // Once the log passes 4096 lines, the oldest line is dropped.
  if (kit.log.size() > 4096) kit.log.erase(kit.log.begin());
}

// --- sound ---
int sndLoad(const char* path, int buffers) {
  // Needs at least one buffer and a non-empty file. A new sound starts at volume 255 with nothing
  // playing.
  if (!path || buffers < 1 || !fileNonEmpty(path) || static_cast<int>(kit.sounds.size()) >= MAX_SOUNDS) return -1;
  kit.sounds.push_back({path, buffers, 255, 0});
  return static_cast<int>(kit.sounds.size());
}
void sndSetVolume(int volume, int sound) {
  Sound* s = soundOf(sound);
  if (!s) return;
  s->volume = volume < 0 ? 0 : volume > 255 ? 255 : volume;
  recordSound("sndSetVolume", sound, s->volume, 0);
}
void sndPlay(int sound, int mode, int fromStart) {
  Sound* s = soundOf(sound);
  if (!s) return;
  // playing never passes buffers, however often the sound is played.
  if (s->playing < s->buffers) ++s->playing;
  recordSound("sndPlay", sound, mode, fromStart);
}
void sndStop(int sound) {
  Sound* s = soundOf(sound);
  if (!s) return;
  s->playing = 0;
  recordSound("sndStop", sound, 0, 0);
}
