// The options screen. It is worked with the kit buttons like every other screen
// (so a pad alone or a keyboard alone does everything), except while it waits for
// a new key: then the kit's bindings are lifted, so that the key pressed only
// names itself (Esc does not quit, Space does not start), and the raw press is read.
// Whether a key or a pad button is asked for follows what chose the row.
#include "flow/options_screen.h"

#include <cstdio>

#include "flow/controls.h"
#include "flow/game_state.h"
#include "flow/input.h"
#include "kit/common/key_names.h"
#include "kit/kit.h"
#include "main/frame_loop.h"
#include "main/settings.h"
#include "view/assets.h"
#include "view/game_texts.h"
#include "view/text.h"

OptionsScreen optionsScreen;
int32_t optionsOffered;

namespace {
// Layout, in canvas pixels.
constexpr int32_t HEADING_Y = 40;
constexpr int32_t FIRST_ROW_Y = 110;
constexpr int32_t ROW_STEP = 30;
constexpr int32_t LABEL_X = 200;
constexpr int32_t VALUE_X = 640;
constexpr int32_t PAD_X = 930;
constexpr int32_t MESSAGE_Y = 580;
constexpr int32_t HELP_Y = 640;
constexpr int32_t TITLE_LINE_Y = 600;  // the title's line naming the screen (the records below it)
constexpr int32_t MUTE_NOTE_X = 10, MUTE_NOTE_Y = 690;

void showMessage(TextId id, const char* arg = "") {
  optionsScreen.message = id;
  optionsScreen.messageFrames = OPTIONS_MESSAGE_FRAMES;
  std::snprintf(optionsScreen.messageArg, sizeof optionsScreen.messageArg, "%s", arg);
}

// The kit buttons do nothing while a new key is awaited.
void liftBindings() {
  for (int32_t b = 0; b < KIT_BUTTON_COUNT; ++b) {
    inputBindKey(b, 0);
    inputBindPadButton(b, 0);
  }
}

void forgetRawPresses() {
  while (inputNextKey() != 0) {
  }
  while (inputNextPadButton() != 0) {
  }
}

void applyLanguage() {
  textLanguage = languageInForce();
  winSetTitle(gameText(TEXT_WINDOW_TITLE));
}

void applyAll() {
  applySettings();
  applyLanguage();
  winSetWindowed(settings.fullScreen ? 0 : 1);
}

void closeScreen() {
  applySettings();  // a wait for a key may have lifted the bindings
  saveSettings();
  optionsScreen.open = 0;
  optionsScreen.capture = CAPTURE_NONE;
  // The title begins again, and with it the game's recording: what the screen read
  // (new keys, straight from the keyboard) is no part of any replay.
  setGameState(STATE_INIT);
}

// Left (-1) or right (+1) on a row with values.
void change(int32_t step) {
  Settings& s = settings;
  switch (optionsScreen.row) {
    case ROW_LANGUAGE: {
      constexpr int32_t ORDER[3] = {LANGUAGE_SYSTEM, LANG_JA, LANG_EN};
      int32_t at = 0;
      for (int32_t i = 0; i < 3; ++i)
        if (ORDER[i] == s.language) at = i;
      s.language = ORDER[(at + step + 3) % 3];
      applyLanguage();
      sndPlay(seCursor, SND_ONCE, 1);
      break;
    }
    case ROW_MUSIC_VOLUME:
    case ROW_EFFECTS_VOLUME: {
      int32_t& level = optionsScreen.row == ROW_MUSIC_VOLUME ? s.musicVolume : s.effectsVolume;
      const int32_t next = level + step;
      if (next < 0 || next > VOLUME_LEVELS) return;
      level = next;
      sndSetMasterVolumes(s.musicVolume, s.effectsVolume);
      // The music of the title plays on at its new level; effects get a sample.
      if (optionsScreen.row == ROW_EFFECTS_VOLUME) sndPlay(seDecide, SND_ONCE, 1);
      break;
    }
    case ROW_FULL_SCREEN:
      s.fullScreen = !s.fullScreen;
      winSetWindowed(s.fullScreen ? 0 : 1);
      sndPlay(seCursor, SND_ONCE, 1);
      break;
    default: break;
  }
}

// The button that chose the row came from a pad when a pad button was pressed
// in this update; else from the keyboard.
void choose(bool fromPad) {
  const int32_t row = optionsScreen.row;
  if (row >= ROW_FIRST_ACTION && row < ROW_DEFAULTS) {
    optionsScreen.capture = fromPad ? CAPTURE_PAD_BUTTON : CAPTURE_KEY;
    optionsScreen.captureFrames = OPTIONS_CAPTURE_FRAMES;
    optionsScreen.messageFrames = 0;
    liftBindings();
    forgetRawPresses();
    sndPlay(seDecide, SND_ONCE, 1);
  } else if (row == ROW_DEFAULTS) {
    settings = Settings{};
    applyAll();
    showMessage(TEXT_OPTIONS_DEFAULTS_DONE);
    sndPlay(seDecide, SND_ONCE, 1);
  } else if (row == ROW_BACK) {
    closeScreen();
  } else {
    change(1);
  }
}

TextId refusalText(BindResult r) {
  switch (r) {
    case BIND_REFUSED_TITLE: return TEXT_OPTIONS_REFUSED_TITLE;
    case BIND_REFUSED_MUTE: return TEXT_OPTIONS_REFUSED_MUTE;
    case BIND_REFUSED_FULL_SCREEN: return TEXT_OPTIONS_REFUSED_FULL_SCREEN;
    default: return TEXT_OPTIONS_REFUSED_UNNAMED;
  }
}

// Waiting for the new key or pad button.
void stepCapture() {
  const bool pad = optionsScreen.capture == CAPTURE_PAD_BUTTON;
  const int32_t code = pad ? inputNextPadButton() : inputNextKey();
  if (code == 0) {
    if (--optionsScreen.captureFrames <= 0) {
      optionsScreen.capture = CAPTURE_NONE;
      applyControls();
      showMessage(TEXT_OPTIONS_NOTHING_PRESSED);
      optionsScreen.waitRelease = 1;
    }
    return;
  }
  const auto action = static_cast<Action>(optionsScreen.row - ROW_FIRST_ACTION);
  Action other = action;
  const BindResult r = bindControl(&settings.controls, action, pad, code, &other);
  controls = settings.controls;
  applyControls();
  optionsScreen.capture = CAPTURE_NONE;
  optionsScreen.waitRelease = 1;  // the new key is down: it must not choose again
  if (r == BIND_DONE) {
    optionsScreen.messageFrames = 0;
    sndPlay(seDecide, SND_ONCE, 1);
  } else if (r == BIND_SWAPPED) {
    showMessage(TEXT_OPTIONS_SWAPPED, gameText(ACTIONS[other].name));
    sndPlay(seDecide, SND_ONCE, 1);
  } else {
    showMessage(refusalText(r));
    sndPlay(seRefuse, SND_ONCE, 1);
  }
}

void stepScreen() {
  if (optionsScreen.messageFrames > 0) --optionsScreen.messageFrames;
  if (optionsScreen.capture != CAPTURE_NONE) {
    stepCapture();
    return;
  }
  bool padPressed = false;
  while (inputNextPadButton() != 0) padPressed = true;
  while (inputNextKey() != 0) {
  }
  if (optionsScreen.waitRelease) {
    if (input.current != 0) return;
    optionsScreen.waitRelease = 0;
  }
  // A quick tap counts every time; a held button repeats as in the shop.
  auto stepped = [](uint32_t b) { return isPressed(b) || isRepeatTick(b); };
  if (stepped(BTN_UP) || stepped(BTN_DOWN)) {
    const int32_t step = isDown(BTN_UP) ? -1 : 1;
    optionsScreen.row = (optionsScreen.row + step + OPTIONS_ROW_COUNT) % OPTIONS_ROW_COUNT;
    sndPlay(seCursor, SND_ONCE, 1);
  } else if (stepped(BTN_LEFT)) {
    change(-1);
  } else if (stepped(BTN_RIGHT)) {
    change(1);
  } else if (isPressed(BTN_3)) {
    choose(padPressed);
  } else if (isPressed(BTN_2) || isPressed(BTN_5)) {
    closeScreen();
  }
}

// --- drawing ------------------------------------------------------------------
void drawLabel(int32_t row, TextId label) {
  const int32_t y = FIRST_ROW_Y + row * ROW_STEP;
  const bool here = optionsScreen.row == row;
  drawText(LABEL_X, y, colBlackNavy, here ? colYellow : colWhite, font20, 0, gameText(label), 0);
}

// drawText takes a format: a text made here (a key's name, a message with an
// action's name) is drawn with any '%' doubled.
void drawPlain(int32_t x, int32_t y, KitColour shadow, KitColour colour, int32_t centred, const char* text) {
  char format[256];
  size_t n = 0;
  for (const char* c = text; *c != '\0' && n + 2 < sizeof format; ++c) {
    if (*c == '%') format[n++] = '%';
    format[n++] = *c;
  }
  format[n] = '\0';
  drawText(x, y, shadow, colour, font20, centred, format, 0);
}

void drawValue(int32_t row, int32_t x, const char* text) {
  const int32_t y = FIRST_ROW_Y + row * ROW_STEP;
  const bool here = optionsScreen.row == row;
  char line[96];
  std::snprintf(line, sizeof line, here && row < ROW_FIRST_ACTION ? "< %s >" : "%s", text);
  drawPlain(x, y, colBlackNavy, here ? colYellow : colWhite, 0, line);
}

void drawLevel(int32_t row, int32_t level) {
  const int32_t y = FIRST_ROW_Y + row * ROW_STEP;
  for (int32_t i = 0; i < VOLUME_LEVELS; ++i)
    gfxRect(VALUE_X + i * 18, y + 4, VALUE_X + i * 18 + 14, y + 20, i < level ? colLime : colDarkGray, 1, 1.0);
  char n[8];
  std::snprintf(n, sizeof n, "%d", static_cast<int>(level));
  fontDrawText(VALUE_X + VOLUME_LEVELS * 18 + 10, y, optionsScreen.row == row ? colYellow : colWhite, font20, "%s", n);
}

void drawScreen() {
  drawText(640, HEADING_Y, colMaroon, colRed, font40, 1, gameText(TEXT_OPTIONS_HEADING), 0);
  const int32_t y0 = FIRST_ROW_Y + optionsScreen.row * ROW_STEP;
  gfxSetBlend(BLEND_ALPHA, 128);
  gfxRect(LABEL_X - 20, y0 - 3, 1140, y0 + ROW_STEP - 3, colNavy, 1, 1.0);
  gfxSetBlend(BLEND_NONE, 0);

  drawLabel(ROW_LANGUAGE, TEXT_OPTIONS_LANGUAGE);
  const TextId lang = settings.language == LANG_JA   ? TEXT_OPTIONS_LANGUAGE_JA
                      : settings.language == LANG_EN ? TEXT_OPTIONS_LANGUAGE_EN
                                                     : TEXT_OPTIONS_LANGUAGE_SYSTEM;
  drawValue(ROW_LANGUAGE, VALUE_X, gameText(lang));
  drawLabel(ROW_MUSIC_VOLUME, TEXT_OPTIONS_MUSIC_VOLUME);
  drawLevel(ROW_MUSIC_VOLUME, settings.musicVolume);
  drawLabel(ROW_EFFECTS_VOLUME, TEXT_OPTIONS_EFFECTS_VOLUME);
  drawLevel(ROW_EFFECTS_VOLUME, settings.effectsVolume);
  drawLabel(ROW_FULL_SCREEN, TEXT_OPTIONS_FULL_SCREEN);
  drawValue(ROW_FULL_SCREEN, VALUE_X, gameText(settings.fullScreen ? TEXT_OPTIONS_ON : TEXT_OPTIONS_OFF));

  // The bindings: the key, then the pad button.
  for (int32_t a = 0; a < ACTION_COUNT; ++a) {
    const int32_t row = ROW_FIRST_ACTION + a;
    drawLabel(row, ACTIONS[a].name);
    const bool waiting = optionsScreen.capture != CAPTURE_NONE && optionsScreen.row == row;
    const char* key = keyName(settings.controls.key[a]);
    const int32_t p = settings.controls.pad[a];
    char pad[48];
    if (p >= PADB_DPAD_UP || p <= 0)  // the D-pad's names say what they are
      std::snprintf(pad, sizeof pad, "%s", p > 0 ? padButtonLabel(p) : "-");
    else
      std::snprintf(pad, sizeof pad, gameText(TEXT_OPTIONS_PAD_BUTTON), padButtonLabel(p));
    drawValue(row, VALUE_X, waiting && optionsScreen.capture == CAPTURE_KEY ? "..." : key ? key : "-");
    drawValue(row, PAD_X, waiting && optionsScreen.capture == CAPTURE_PAD_BUTTON ? "..." : pad);
  }
  drawLabel(ROW_DEFAULTS, TEXT_OPTIONS_DEFAULTS);
  drawLabel(ROW_BACK, TEXT_OPTIONS_BACK);

  if (optionsScreen.capture != CAPTURE_NONE) {
    const TextId ask = optionsScreen.capture == CAPTURE_KEY ? TEXT_OPTIONS_PRESS_KEY : TEXT_OPTIONS_PRESS_PAD_BUTTON;
    drawText(640, MESSAGE_Y, colMaroon, colYellow, font20, 1, gameText(ask), 0);
  } else if (optionsScreen.messageFrames > 0) {
    char line[256];
    std::snprintf(line, sizeof line, gameText(static_cast<TextId>(optionsScreen.message)), optionsScreen.messageArg);
    drawPlain(640, MESSAGE_Y, colMaroon, colYellow, 1, line);
  }
  drawText(640, HELP_Y, colBlackNavy, colGray, font20, 1, gameText(TEXT_OPTIONS_HELP), 0);
}
}  // namespace

bool optionsOnTitle() {
  if (!optionsOffered) return false;
  if (!optionsScreen.open) {
    drawText(640, TITLE_LINE_Y, colMaroon, colRed, font20, 1, gameText(TEXT_TITLE_OPTIONS), 0);
    if (stateFrame < TITLE_ACCEPT_FRAMES || !isPressed(BTN_5)) return false;
    optionsScreen.open = 1;
    optionsScreen.row = ROW_LANGUAGE;
    optionsScreen.capture = CAPTURE_NONE;
    optionsScreen.messageFrames = 0;
    optionsScreen.waitRelease = 1;
    forgetRawPresses();
    sndPlay(seDecide, SND_ONCE, 1);
  }
  stepScreen();
  if (optionsScreen.open) drawScreen();
  return true;
}

void drawMuteNote() {
  const int32_t muted = sndMuted();
  if (muted != optionsScreen.mutedSeen) {
    optionsScreen.mutedSeen = muted;
    optionsScreen.muteNoteFrames = MUTE_NOTE_FRAMES;
  }
  if (optionsScreen.muteNoteFrames <= 0) return;
  --optionsScreen.muteNoteFrames;
  drawText(MUTE_NOTE_X, MUTE_NOTE_Y, colBlackNavy, colYellow, font20, 0, gameText(muted ? TEXT_MUTE_ON : TEXT_MUTE_OFF),
           0);
}

bool optionsHoldButtons() { return optionsScreen.open != 0 && optionsScreen.waitRelease != 0; }

void resetOptionsScreen() {
  optionsScreen = {};
  optionsOffered = 0;
}
