// The SDL adapter's text: the game's own default face (font/ beside the game; the
// system's fonts through fontconfig only when that file is missing or a face is
// named), texts rendered by SDL_ttf and kept in a cache of textures, the debug text
// and the on-screen log.
//
// Thickness picks the weight of the default face: 1 and 2 are Regular, 3 and more
// Bold (a weight drawn by the type designer, not an emboldened Regular; only when
// the Bold file is missing is the Regular emboldened by SDL_ttf).
//
// A frame draws dozens of texts, most of them the same as in the last frame, and
// rasterising a text costs far more than drawing a texture; so every rendered text
// is kept (key: font, colours, text; the least recently used one goes when the
// cache is full). Plain texts are rendered white and coloured when drawn, so a
// text and its shadow share one texture.
#include <SDL.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/common/kit_common.h"
#include "kit/sdl/sdl_kit_internal.h"
#include "kit/sdl/sdl_libraries.h"

namespace {
constexpr int MAX_FONTS = 64;
constexpr int TEXT_CACHE_SIZE = 256;
// The cached textures together hold at most this many pixels (4 MB): the counters of
// the side panels change every frame, and 256 old values of them, each a texture, made
// a tenth of a whole game's peak memory. A frame's texts take far less than this.
constexpr int64_t TEXT_CACHE_PIXELS = 1 << 20;
constexpr int FORMAT_BUFFER_SIZE = 1024;
constexpr int EDGE_PX = 1;
constexpr int DEBUG_FONT_SIZE = 16;
constexpr int BOLD_FROM_THICKNESS = 3;
constexpr int LOG_LINES = 8;
constexpr int LOG_LINE_SIZE = 256;
constexpr uint64_t LOG_SHOW_MS = 4000;  // a log line stays fully visible this long,
constexpr uint64_t LOG_FADE_MS = 2000;  // then fades out over this long
constexpr const char* DEFAULT_FACE_REGULAR = "font/noto-sans-jp-regular.otf";
constexpr const char* DEFAULT_FACE_BOLD = "font/noto-sans-jp-bold.otf";
[[maybe_unused]] constexpr uint32_t JAPANESE_PROBE = 0x3042;  // HIRAGANA LETTER A: a face without it cannot show the game's texts

// An opened face serves every size: opening a CJK face costs about 10 ms, so the
// fonts of one face share it and set their size before each use (a size change
// only empties SDL_ttf's glyph cache; rendered texts are cached here anyway).
struct Face {
  std::string file;
  int index = 0;
  int style = TTF_STYLE_NORMAL;
  TTF_Font* font = nullptr;
  int fontSize = 0;
  TTF_Font* edged = nullptr;  // the same face with an outline, opened on first use
  int edgedSize = 0;
};

struct Font {
  int face = -1;
  int size = 0;
  int lineSkip = 0;
  int raise = 0;  // the line box is taller than the size: draw this much higher to centre the glyphs
};

struct CachedText {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  int font = 0;
  bool edged = false;
  KitColour colour = 0, edgeColour = 0;  // edged texts only (plain ones are white)
  uint64_t hash = 0;
  uint64_t lastUse = 0;
  std::string text;
};

struct LogLine {
  char text[LOG_LINE_SIZE];
  uint64_t shownAt;
};

std::vector<Face> faces;
std::vector<Font> fonts;
CachedText cache[TEXT_CACHE_SIZE];
uint64_t useCounter = 0;
int64_t cachedPixels = 0;  // of the textures in the cache
int debugFont = 0;  // 0 until first needed
bool debugFontFailed = false;
[[maybe_unused]] bool fontconfigReady = false;
bool bundledMissingTold = false;  // the missing default face was reported once
LogLine logLines[LOG_LINES];
int logCount = 0;  // lines held, newest last

// SDL_ttf, loaded at run time (sdl_libraries.h): on the decoding thread in a window,
// else by the first text call. The decoding thread also opens the game's own faces
// (each plain and outlined; opening one costs 1.5 to 3 ms), which the fonts take.
enum class TextLibrary { NotLoaded, Loading, Ready, Failed };
TextLibrary textLibrary = TextLibrary::NotLoaded;
bool loadedElsewhere = false;    // what loading on the decoding thread gave,
char loadProblem[700] = "";      // read after waiting for it
constexpr int OPENED_FACE_SIZE = 20;
struct OpenedFace {
  std::string file;
  bool edged = false;
  TTF_Font* font = nullptr;  // at OPENED_FACE_SIZE, regular style, light hinting
};
std::vector<OpenedFace> openedFaces;

// Style, hinting and outline of a newly opened face.
void setUpFace(TTF_Font* font, int style, bool edged) {
  sdlTtf.SetFontStyle(font, style);
  sdlTtf.SetFontHinting(font, TTF_HINTING_LIGHT);
  if (edged) sdlTtf.SetFontOutline(font, EDGE_PX);
}

// The face opened ahead for that file (the first face of it, regular style), now the caller's.
TTF_Font* takeOpenedFace(const Face& face, bool edged) {
  if (face.index != 0 || face.style != TTF_STYLE_NORMAL) return nullptr;
  for (OpenedFace& o : openedFaces)
    if (o.font && o.edged == edged && o.file == face.file) {
      TTF_Font* font = o.font;
      o.font = nullptr;
      return font;
    }
  return nullptr;
}

// SDL_ttf loaded and started; on the first call that finds it missing, the reason
// goes to the on-screen log once and every text call does nothing.
bool textReady() {
  if (textLibrary == TextLibrary::Ready) return true;
  if (textLibrary == TextLibrary::Failed) return false;
  bool loaded = false;
  if (textLibrary == TextLibrary::Loading) {
    sdlPrefetchWaitForText();
    loaded = loadedElsewhere;
  } else {
    loaded = sdlTtfLoad(loadProblem, sizeof loadProblem);
  }
  char line[800];
  if (!loaded) {
    std::snprintf(line, sizeof line, "Text unavailable: the text library could not be loaded (%s)", loadProblem);
  } else if (!sdlTtf.WasInit() && sdlTtf.Init() != 0) {
    loaded = false;
    std::snprintf(line, sizeof line, "Text unavailable: SDL_ttf could not start");
  }
  textLibrary = loaded ? TextLibrary::Ready : TextLibrary::Failed;
  if (!loaded) dbgPrint(line);
  return loaded;
}

Font* fontOf(int handle) {
  if (handle < 1 || handle > static_cast<int>(fonts.size())) return nullptr;
  Font* f = &fonts[handle - 1];
  return f->face >= 0 ? f : nullptr;
}

// The face of a font at the font's size (outlined for edges); nullptr when it cannot be opened.
TTF_Font* sized(const Font& f, bool edged) {
  Face& face = faces[static_cast<size_t>(f.face)];
  TTF_Font*& font = edged ? face.edged : face.font;
  int& current = edged ? face.edgedSize : face.fontSize;
  if (!font) {
    font = takeOpenedFace(face, edged);
    current = OPENED_FACE_SIZE;
    if (!font) {
      font = sdlTtf.OpenFontIndex(face.file.c_str(), f.size, face.index);
      if (!font) return nullptr;
      setUpFace(font, face.style, edged);
      current = f.size;
    }
  }
  if (current != f.size) {
    if (sdlTtf.SetFontSize(font, f.size) != 0) return nullptr;
    current = f.size;
  }
  return font;
}

uint64_t hashText(int font, bool edged, KitColour colour, KitColour edgeColour, const char* text) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  mix(static_cast<uint64_t>(font));
  mix(edged ? 1 : 0);
  mix(colour);
  mix(edgeColour);
  for (const char* p = text; *p; ++p) mix(static_cast<unsigned char>(*p));
  return h;
}

#ifdef __EMSCRIPTEN__
// A browser has no fontconfig: the game's own face, in the page's data, is the only one.
bool matchFace(const char*, bool, std::string*, int*, bool*, bool*) { return false; }
#else
// Finds a face file for the pattern; false when fontconfig offers nothing.
bool matchFace(const char* pattern, bool bold, std::string* file, int* index, bool* coversJapanese,
               bool* isBold) {
  if (!fontconfigReady) {
    char why[600];
    fontconfigReady = sdlFontconfigLoad(why, sizeof why) && sdlFontconfig.Init() == FcTrue;
  }
  if (!fontconfigReady) return false;
  FcPattern* pat = sdlFontconfig.NameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return false;
  sdlFontconfig.PatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  sdlFontconfig.ConfigSubstitute(nullptr, pat, FcMatchPattern);
  sdlFontconfig.DefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = sdlFontconfig.FontMatch(nullptr, pat, &result);
  sdlFontconfig.PatternDestroy(pat);
  if (!match) return false;
  FcChar8* path = nullptr;
  bool ok = sdlFontconfig.PatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (ok) {
    *file = reinterpret_cast<const char*>(path);
    int idx = 0;
    *index = sdlFontconfig.PatternGetInteger(match, FC_INDEX, 0, &idx) == FcResultMatch ? idx : 0;
    FcCharSet* chars = nullptr;
    *coversJapanese = sdlFontconfig.PatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
                      sdlFontconfig.CharSetHasChar(chars, JAPANESE_PROBE);
    int weight = FC_WEIGHT_REGULAR;
    sdlFontconfig.PatternGetInteger(match, FC_WEIGHT, 0, &weight);
    *isBold = weight >= FC_WEIGHT_DEMIBOLD;
  }
  sdlFontconfig.PatternDestroy(match);
  return ok;
}
#endif

bool fileReadable(const std::string& file) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

// Face files that would not open (a broken or cut file): reported once, then passed over.
std::vector<std::string> brokenFaceFiles;
bool faceFileBroken(const std::string& file) {
  return std::find(brokenFaceFiles.begin(), brokenFaceFiles.end(), file) != brokenFaceFiles.end();
}

// A face to try for a font: the file, its face index, and what it offers.
struct FaceChoice {
  std::string file;
  int index = 0;
  bool japanese = true;
  bool isBold = false;
};

// The game's own faces beside the game, the weight asked for first and the other
// weight next; none when neither file is there (reported once: the system's fonts
// stand in). A file that would not open before is left out.
void bundledFaces(bool bold, std::vector<FaceChoice>* out) {
  char full[2048];
  bool any = false;
  for (const char* name : {bold ? DEFAULT_FACE_BOLD : DEFAULT_FACE_REGULAR, bold ? DEFAULT_FACE_REGULAR : DEFAULT_FACE_BOLD}) {
    if (kitResolvePath(name, full, sizeof full) && fileReadable(full)) {
      any = true;
      if (!faceFileBroken(full)) out->push_back(FaceChoice{full, 0, true, name == DEFAULT_FACE_BOLD});
    }
  }
  if (any) return;
  if (!bundledMissingTold) {
    bundledMissingTold = true;
    char line[2300];
    std::snprintf(line, sizeof line, "Font file missing: %s (%s); using the system's fonts",
                  kitResolvePath(DEFAULT_FACE_REGULAR, full, sizeof full) ? full : DEFAULT_FACE_REGULAR,
                  SDL_GetError());
    dbgPrint(line);
  }
}

std::string formatText(const char* format, va_list args) {
  if (!format) return {};
  char buf[FORMAT_BUFFER_SIZE];
  int n = std::vsnprintf(buf, sizeof buf, format, args);
  if (n < 0) return {};
  return buf;
}

// Renders the lines of a text one under the other, each advanced by the font's
// line skip. Plain texts are white; edged ones are the edge colour around the text colour.
SDL_Surface* renderLines(Font& f, const std::string& text, bool edged, KitColour colour, KitColour edgeColour) {
  auto toColor = [](KitColour c) {
    return SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c), 255};
  };
  SDL_Color inner = edged ? toColor(colour) : SDL_Color{255, 255, 255, 255};
  SDL_Color edge = toColor(edgeColour);
  TTF_Font* plainFont = sized(f, false);
  TTF_Font* edgeFont = edged ? sized(f, true) : nullptr;
  if (!plainFont || (edged && !edgeFont)) return nullptr;
  if (text.find('\n') == std::string::npos) {
    // One line (nearly every text): SDL_ttf's picture as it comes, the text laid on its edge.
    SDL_Surface* s = sdlTtf.RenderUTF8_Blended(plainFont, text.c_str(), inner);
    if (!s || !edged) return s;
    SDL_Surface* e = sdlTtf.RenderUTF8_Blended(edgeFont, text.c_str(), edge);
    if (!e) return s;
    SDL_Rect at{EDGE_PX, EDGE_PX, 0, 0};
    SDL_BlitSurface(s, nullptr, e, &at);
    SDL_FreeSurface(s);
    return e;
  }
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  int pad = edged ? EDGE_PX : 0;
  int width = 0;
  for (const std::string& line : lines) {
    int w = 0, h = 0;
    if (!line.empty() && sdlTtf.SizeUTF8(plainFont, line.c_str(), &w, &h) == 0) width = std::max(width, w);
  }
  if (width == 0) return nullptr;
  int height = (static_cast<int>(lines.size()) - 1) * f.lineSkip + sdlTtf.FontHeight(plainFont);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width + 2 * pad, height + 2 * pad, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  // Transparent in the colour laid first, so blending the lines on keeps their colour at the edges.
  SDL_Color under = edged ? edge : inner;
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, under.r, under.g, under.b, 0));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    int y = static_cast<int>(i) * f.lineSkip;
    if (edged) {
      if (SDL_Surface* s = sdlTtf.RenderUTF8_Blended(edgeFont, lines[i].c_str(), edge)) {
        SDL_Rect at{0, y, 0, 0};
        SDL_BlitSurface(s, nullptr, out, &at);
        SDL_FreeSurface(s);
      }
    }
    if (SDL_Surface* s = sdlTtf.RenderUTF8_Blended(plainFont, lines[i].c_str(), inner)) {
      SDL_Rect at{pad, y + pad, 0, 0};
      SDL_BlitSurface(s, nullptr, out, &at);
      SDL_FreeSurface(s);
    }
  }
  return out;
}

// The cached texture of a text, rendered now when it is not in the cache.
CachedText* cachedText(int fontHandle, bool edged, KitColour colour, KitColour edgeColour, const std::string& text,
                       bool renderIfMissing) {
  if (!edged) colour = edgeColour = 0;
  uint64_t hash = hashText(fontHandle, edged, colour, edgeColour, text.c_str());
  CachedText* oldest = &cache[0];
  for (CachedText& e : cache) {
    if (e.texture && e.hash == hash && e.font == fontHandle && e.edged == edged && e.colour == colour &&
        e.edgeColour == edgeColour && e.text == text) {
      e.lastUse = ++useCounter;
      return &e;
    }
    if (!e.texture || (oldest->texture && e.lastUse < oldest->lastUse)) oldest = &e;
  }
  if (!renderIfMissing || !sdlRenderer) return nullptr;
  Font* f = fontOf(fontHandle);
  if (!f) return nullptr;
  SDL_Surface* s = renderLines(*f, text, edged, colour, edgeColour);
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(sdlRenderer, s);
  int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  if (oldest->texture) {
    sdlRecordDestroyTexture(oldest->texture);
    cachedPixels -= static_cast<int64_t>(oldest->w) * oldest->h;
  }
  *oldest = CachedText{t, w, h, fontHandle, edged, colour, edgeColour, hash, ++useCounter, text};
  cachedPixels += static_cast<int64_t>(w) * h;
  // Over the pixel budget: the least recently used texts go (never the one just made).
  while (cachedPixels > TEXT_CACHE_PIXELS) {
    CachedText* lru = nullptr;
    for (CachedText& e : cache)
      if (e.texture && &e != oldest && (!lru || e.lastUse < lru->lastUse)) lru = &e;
    if (!lru) break;
    sdlRecordDestroyTexture(lru->texture);
    cachedPixels -= static_cast<int64_t>(lru->w) * lru->h;
    *lru = CachedText{};
  }
  return oldest;
}

void drawText(int x, int y, KitColour colour, KitColour edgeColour, bool edged, int fontHandle,
              const std::string& text) {
  Font* f = fontOf(fontHandle);
  if (!f || text.empty() || !sdlRenderer || sdlFrameLeftOut) return;
  CachedText* e = cachedText(fontHandle, edged, colour, edgeColour, text, true);
  if (!e) return;
  // Plain texts take their colour here; both kinds take the tint and the blending.
  int r = edged ? 255 : static_cast<int>((colour >> 16) & 0xFF);
  int g = edged ? 255 : static_cast<int>((colour >> 8) & 0xFF);
  int b = edged ? 255 : static_cast<int>(colour & 0xFF);
  r = r * sdlDraw.tintR / 255;
  g = g * sdlDraw.tintG / 255;
  b = b * sdlDraw.tintB / 255;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  int alpha = 255;
  if (sdlDraw.blendMode == BLEND_ALPHA || sdlDraw.blendMode == BLEND_ADD || sdlDraw.blendMode == BLEND_INVERT)
    alpha = sdlDraw.blendValue;
  if (sdlDraw.blendMode == BLEND_ADD) blend = SDL_BLENDMODE_ADD;
  if (alpha == 0) return;
  int pad = edged ? EDGE_PX : 0;
  SDL_Rect dst{x - pad, y - pad - f->raise, e->w, e->h};
  if (sdlDrawTexturesBatched()) {
    SDL_Color c{static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), static_cast<Uint8>(alpha)};
    sdlDrawQuad(e->texture, e->w, e->h, blend, SDL_Rect{0, 0, e->w, e->h},
                SDL_FRect{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
                          static_cast<float>(dst.h)},
                0.0, 0, c);
    return;
  }
  sdlDrawFlush();
  sdlRecordCopy(e->texture, blend,
                SDL_Color{static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), static_cast<Uint8>(alpha)},
                SDL_Rect{0, 0, e->w, e->h},
                SDL_FRect{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
                          static_cast<float>(dst.h)},
                0.0, 0);
}

int textWidth(int fontHandle, const std::string& text) {
  Font* f = fontOf(fontHandle);
  if (!f || text.empty()) return 0;
  if (CachedText* e = cachedText(fontHandle, false, 0, 0, text, false)) return e->w;
  TTF_Font* font = sized(*f, false);
  if (!font) return 0;
  int widest = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    int w = 0, h = 0;
    if (!line.empty() && sdlTtf.SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    start = end + 1;
  }
  return widest;
}

int ensureDebugFont() {
  if (debugFont == 0 && !debugFontFailed) {
    debugFont = fontCreate(nullptr, DEBUG_FONT_SIZE, 1);
    if (debugFont < 1) {
      debugFont = 0;
      debugFontFailed = true;
    }
  }
  return debugFont;
}
}  // namespace

// --- adapter life ------------------------------------------------------------------
void sdlTextInit() {
  textReady();
  fonts.reserve(MAX_FONTS);
}

void sdlTextLoadElsewhere() {
  textLibrary = TextLibrary::Loading;
  loadedElsewhere = false;
  loadProblem[0] = '\0';
}

void sdlTextLoadNow() {
  loadedElsewhere = sdlTtfLoad(loadProblem, sizeof loadProblem);
  if (!loadedElsewhere || (!sdlTtf.WasInit() && sdlTtf.Init() != 0)) return;  // the main thread says why
  char full[2048];
  for (const char* name : {DEFAULT_FACE_REGULAR, DEFAULT_FACE_BOLD}) {
    if (!kitResolvePath(name, full, sizeof full) || !fileReadable(full)) continue;
    for (bool edged : {false, true})
      if (TTF_Font* font = sdlTtf.OpenFontIndex(full, OPENED_FACE_SIZE, 0)) {
        setUpFace(font, TTF_STYLE_NORMAL, edged);
        openedFaces.push_back(OpenedFace{full, edged, font});
      }
  }
}

void sdlTextShutdown() {
  for (CachedText& e : cache) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e = CachedText{};
  }
  for (Face& face : faces) {
    if (face.font) sdlTtf.CloseFont(face.font);
    if (face.edged) sdlTtf.CloseFont(face.edged);
  }
  faces.clear();
  for (OpenedFace& o : openedFaces)
    if (o.font) sdlTtf.CloseFont(o.font);
  openedFaces.clear();
  fonts.clear();
  debugFont = 0;
  debugFontFailed = false;
  logCount = 0;  // the log belongs to the kit's run
  bundledMissingTold = false;
  brokenFaceFiles.clear();
  useCounter = 0;
  cachedPixels = 0;
  if (textReady() && sdlTtf.WasInit()) sdlTtf.Quit();
  textLibrary = TextLibrary::NotLoaded;
#ifndef __EMSCRIPTEN__
  if (fontconfigReady) {
    sdlFontconfig.Fini();
    fontconfigReady = false;
  }
#endif
}

namespace {
void drawLogLines() {
  if (logCount == 0 || !sdlRenderer) return;
  uint64_t now = SDL_GetTicks64();
  int shown = 0;
  for (int i = 0; i < logCount; ++i)
    if (now - logLines[i].shownAt < LOG_SHOW_MS + LOG_FADE_MS) ++shown;
  if (shown == 0) return;
  int font = ensureDebugFont();
  Font* f = fontOf(font);
  if (!f) return;
  // Over the picture, in the lower-left corner, whatever the game left in force.
  SdlDrawState saved = sdlDraw;
  int w = 0, h = 0;
  SDL_RenderGetLogicalSize(sdlRenderer, &w, &h);
  if (h == 0) SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
  int y = h - 4 - shown * f->lineSkip;
  for (int i = 0; i < logCount; ++i) {
    uint64_t age = now - logLines[i].shownAt;
    if (age >= LOG_SHOW_MS + LOG_FADE_MS) continue;
    int alpha = age <= LOG_SHOW_MS ? 255 : static_cast<int>(255 - 255 * (age - LOG_SHOW_MS) / LOG_FADE_MS);
    sdlDraw = SdlDrawState{};
    sdlDraw.blendMode = BLEND_ALPHA;
    sdlDraw.blendValue = std::clamp(alpha, 1, 255);
    drawText(4, y, 0xFFFFFFFFu, 0xFF000000u, true, font, logLines[i].text);
    y += f->lineSkip;
  }
  sdlDraw = saved;
}
}  // namespace

// Called just before presenting: the log, then whatever is still queued goes to SDL.
void sdlTextDrawLog() {
  sdlDrawFlush();  // the frame's own drawing belongs in the record, the log does not
  sdlRecordPause(true);
  drawLogLines();
  sdlDrawFlush();
  sdlRecordPause(false);
}

bool sdlTextLogShowing() {
  uint64_t now = SDL_GetTicks64();
  for (int i = 0; i < logCount; ++i)
    if (now - logLines[i].shownAt < LOG_SHOW_MS + LOG_FADE_MS) return true;
  return false;
}

int sdlKitLogLineCount() { return logCount; }

const char* sdlKitLogLine(int i) { return i >= 0 && i < logCount ? logLines[i].text : nullptr; }

int64_t sdlKitTextCachePixels() { return cachedPixels; }

int sdlKitTextCacheCount() {
  int n = 0;
  for (const CachedText& e : cache)
    if (e.texture) ++n;
  return n;
}

// --- fonts and text --------------------------------------------------------------------
int fontCreate(const char* face, int size, int thickness) {
  if (size <= 0 || size > 1000) return -1;
  if (static_cast<int>(fonts.size()) >= MAX_FONTS) {
    dbgPrint("Font not created: too many fonts");
    return -1;
  }
  if (!textReady()) return -1;
  bool bold = thickness >= BOLD_FROM_THICKNESS;
  std::string pattern = face && *face ? std::string(face) + ":lang=ja" : std::string("sans-serif:lang=ja");
  // The game's own faces first (the weight asked for, then the other), then the
  // system's face: a broken file gives one line and its texts use the next face.
  std::vector<FaceChoice> choices;
  if (!(face && *face)) bundledFaces(bold, &choices);
  bool systemAsked = false;
  Font f;
  TTF_Font* font = nullptr;
  for (size_t c = 0; !font; ++c) {
    if (c == choices.size()) {
      if (systemAsked) break;
      systemAsked = true;
      FaceChoice system;
      if (!matchFace(pattern.c_str(), bold, &system.file, &system.index, &system.japanese, &system.isBold) ||
          faceFileBroken(system.file))
        break;
      choices.push_back(system);
    }
    const FaceChoice& choice = choices[c];
    const int style = bold && !choice.isBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;  // the face has no bold weight
    f = Font{};
    for (size_t i = 0; i < faces.size() && f.face < 0; ++i)
      if (faces[i].file == choice.file && faces[i].index == choice.index && faces[i].style == style)
        f.face = static_cast<int>(i);
    const bool newFace = f.face < 0;
    if (newFace) {
      faces.push_back(Face{choice.file, choice.index, style});
      f.face = static_cast<int>(faces.size()) - 1;
    }
    f.size = size;
    font = sized(f, false);
    if (font) {
      if (!choice.japanese) {
        char line[1200];
        std::snprintf(line, sizeof line,
                      "No face with Japanese characters found; using %s (Japanese texts will not show)",
                      choice.file.c_str());
        dbgPrint(line);
      }
      break;
    }
    brokenFaceFiles.push_back(choice.file);
    char line[1400];
    std::snprintf(line, sizeof line, "Font file unreadable: %s (%s); its texts use another face", choice.file.c_str(),
                  SDL_GetError());
    dbgPrint(line);
    if (newFace) faces.pop_back();
  }
  if (!font) {
    dbgPrint(systemAsked ? "Font not created: no face could be opened" : "Font not created: fontconfig offers no face");
    return -1;
  }
  f.lineSkip = sdlTtf.FontLineSkip(font);
  f.raise = std::max(0, (sdlTtf.FontHeight(font) - size) / 2);
  fonts.push_back(f);
  return static_cast<int>(fonts.size());
}

void fontDrawText(int x, int y, KitColour colour, int font, const char* format, ...) {
  if (!fontOf(font)) return;
  va_list args;
  va_start(args, format);
  std::string text = formatText(format, args);
  va_end(args);
  drawText(x, y, colour, 0, false, font, text);
}

void fontDrawTextEdged(int x, int y, KitColour colour, KitColour edgeColour, int font, const char* format, ...) {
  if (!fontOf(font)) return;
  va_list args;
  va_start(args, format);
  std::string text = formatText(format, args);
  va_end(args);
  drawText(x, y, colour, edgeColour, true, font, text);
}

int fontTextWidth(int font, const char* format, ...) {
  if (!fontOf(font)) return 0;
  va_list args;
  va_start(args, format);
  std::string text = formatText(format, args);
  va_end(args);
  return textWidth(font, text);
}

void dbgDrawText(int x, int y, KitColour colour, const char* format, ...) {
  if (!sdlRenderer) return;
  int font = ensureDebugFont();
  if (!font) return;
  va_list args;
  va_start(args, format);
  std::string text = formatText(format, args);
  va_end(args);
  drawText(x, y, colour, 0, false, font, text);
}

namespace {
// Calls line(start, length) for each line of text; a trailing line break ends the last one.
template <typename Line>
void eachLine(const char* text, Line line) {
  const char* p = text;
  do {
    const char* end = std::strchr(p, '\n');
    const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (len > 0 || !end) line(p, static_cast<int>(len));
    p = end ? end + 1 : nullptr;
  } while (p && *p);
}
}  // namespace

void dbgPrint(const char* text) {
  if (!text) return;
  eachLine(text, [](const char* p, int len) { std::fprintf(stderr, "%.*s\n", len, p); });
  sdlLogShow(text);
}

void sdlLogShow(const char* text) {
  if (!text) return;
  eachLine(text, [](const char* p, int len) {
    if (logCount == LOG_LINES) {
      std::memmove(&logLines[0], &logLines[1], sizeof(LogLine) * (LOG_LINES - 1));
      --logCount;
    }
    LogLine& l = logLines[logCount++];
    std::snprintf(l.text, sizeof l.text, "%.*s", len, p);
    l.shownAt = SDL_GetTicks64();
  });
}
