// The game's words in both languages. The Japanese column is the game's own text,
// unchanged; the English column says the same, as briefly. Each row also keeps the
// room its text is drawn in (the panel, the menu, the card), so a translation that
// does not fit is caught by the tests rather than on screen.
#include "view/game_texts.h"

#include <cctype>
#include <cstring>

int32_t textLanguage;

// Rooms used below, in canvas pixels: the play field is 640 wide (320..960); the
// pause menu's frame is 560 wide with texts 10 in; the left panel's texts start
// at 10 and its box ends at 318; the right panel's texts start at 1040 and its box
// ends at 1278; the shop's description runs from 360 to the play field's right
// edge less a margin; card names are centred 120 apart; the equipment label is
// centred at 40, left of the first icon.
constexpr int32_t WHOLE_SCREEN = 1200;
constexpr int32_t PLAY_FIELD = 600;
constexpr int32_t AREA_SELECT_FRAME = 580;  // the area select's frame is 600 wide
constexpr int32_t PAUSE_MENU = 540;
constexpr int32_t LEFT_PANEL = 300;
constexpr int32_t RIGHT_PANEL = 226;        // 1040..1266, room for the edge around edged texts
constexpr int32_t SHOP_DESCRIPTION = 560;
constexpr int32_t CARD_NAME = 130;         // names are English in both languages; RECOIL SHOT, the widest, is 129
constexpr int32_t NEXT_STAGE_BUTTON = 241;  // the highlight behind it
constexpr int32_t EQUIPMENT_LABEL = 70;     // 5..75: clear of the rounded box and the first icon
// The options screen: labels run from 200 to the value column at 640, values from
// 640 to the pad column at 930, pad buttons from 930 to 1120.
constexpr int32_t OPTIONS_LABEL = 420;
constexpr int32_t OPTIONS_VALUE = 270;
constexpr int32_t OPTIONS_PAD = 180;
// A title record line is formatted before it is drawn: the room less what the widest
// values ("99999.999", a date) add to the two "%s".
constexpr int32_t TITLE_RECORD_LINE = WHOLE_SCREEN - 200;

constexpr GameText GAME_TEXTS[TEXT_COUNT] = {
    // TEXT_WINDOW_TITLE, TEXT_LOG_CANNOT_OPEN_FILE: not drawn on the canvas.
    {TEXT_WINDOW_TITLE, "ソラノカケラ", "Kakera", 0, 0, 0},
    {TEXT_LOG_CANNOT_OPEN_FILE, "ファイルが開けません\n", "Cannot open the file\n", 0, 0, 0},
    // Title, game over, ending.
    {TEXT_TITLE_PROMPT, "Press Space Key or 10 Button", "Press Space Key or 10 Button", 40, WHOLE_SCREEN, 1},
    {TEXT_GAME_OVER, "GAME OVER", "GAME OVER", 40, PLAY_FIELD, 1},
    {TEXT_ENDING, "Thank you for Playing\n\nまだまだ開発は続くんじゃ",
     "Thank you for Playing\n\nMuch more to come, I tell ya!", 40, PLAY_FIELD, 3},
    {TEXT_TITLE_RECORD_UPPER, "ルートB のベスト  残り時間 %s  (%s)    Dキー or 6ボタンでリプレイ",
     "Route B best  %s s left  (%s)    D key or 6 Button: replay", 20, TITLE_RECORD_LINE, 1},
    {TEXT_TITLE_RECORD_LOWER, "ルートC のベスト  残り時間 %s  (%s)    Qキー or 7ボタンでリプレイ",
     "Route C best  %s s left  (%s)    Q key or 7 Button: replay", 20, TITLE_RECORD_LINE, 1},
    // Pause menu.
    {TEXT_PAUSE, "PAUSE", "PAUSE", 40, WHOLE_SCREEN, 1},
    {TEXT_PAUSE_RESUME, "ゲームへ戻る", "Back to the Game", 30, PAUSE_MENU, 1},
    {TEXT_PAUSE_RESUME_KEYS, "  SPACEキー or 10ボタン", "  SPACE key or 10 Button", 20, PAUSE_MENU, 1},
    {TEXT_PAUSE_TO_TITLE, "タイトルへ戻る", "Back to the Title", 30, PAUSE_MENU, 1},
    {TEXT_PAUSE_TO_TITLE_KEYS, "  Xキー or 2ボタン", "  X key or 2 Button", 20, PAUSE_MENU, 1},
    // Stage clear and area select.
    {TEXT_CLEAR_NEXT_STAGE, "GO TO NEXT STAGE", "GO TO NEXT STAGE", 40, PLAY_FIELD, 1},
    {TEXT_CLEAR_NEXT_AREA, "GO TO NEXT AREA", "GO TO NEXT AREA", 40, PLAY_FIELD, 1},
    {TEXT_CLEAR_ALL, "AREA ALL CLEAR!\nCONGRATULATIONS!!", "AREA ALL CLEAR!\nCONGRATULATIONS!!", 40, PLAY_FIELD, 2},
    {TEXT_AREA_SELECT, "Select Next Area", "Select Next Area", 40, AREA_SELECT_FRAME, 1},
    {TEXT_CONFIRM_PROMPT, "Press  c Key  or  3 Button", "Press  c Key  or  3 Button", 20, AREA_SELECT_FRAME, 1},
    // Shop.
    {TEXT_SHOP_TITLE, "Choose Your Weapons", "Choose Your Weapons", 40, PLAY_FIELD, 1},
    {TEXT_SHOP_NEXT_STAGE, "NEXT STAGE", "NEXT STAGE", 40, NEXT_STAGE_BUTTON, 1},
    {TEXT_EQUIPMENT, "現在の\n装備", "Your\nGear", 20, EQUIPMENT_LABEL, 2},
    {TEXT_WEAPON_NAME_FRONT_SHOT, "FRONT SHOT", "FRONT SHOT", 20, CARD_NAME, 2},
    {TEXT_WEAPON_NAME_SIDE_SHOT, "SIDE SHOT", "SIDE SHOT", 20, CARD_NAME, 2},
    {TEXT_WEAPON_NAME_BACK_3WAY, "BACK 3WAY\nRECOIL SHOT", "BACK 3WAY\nRECOIL SHOT", 20, CARD_NAME, 2},
    {TEXT_WEAPON_NAME_MISSILE, "MISSILE", "MISSILE", 20, CARD_NAME, 2},
    {TEXT_WEAPON_NAME_ROTATION_BOMB, "ROTATION\nBOMB", "ROTATION\nBOMB", 20, CARD_NAME, 2},
    {TEXT_WEAPON_NAME_SPEED_UP, "SPEED UP", "SPEED UP", 20, CARD_NAME, 2},
    {TEXT_WEAPON_NAME_LASER_BEAM, "LASER BEAM", "LASER BEAM", 20, CARD_NAME, 2},
    {TEXT_WEAPON_ABOUT_FRONT_SHOT, "自機の正面に遅めの弾を発射する。",
     "Fires slow bullets straight ahead.", 20, SHOP_DESCRIPTION, 2},
    {TEXT_WEAPON_ABOUT_SIDE_SHOT, "自機の左右にエネルギー破を発射。\n距離は短め。間隔は長め。",
     "Fires energy waves to your left and right.\nShort reach, long wait between shots.", 20, SHOP_DESCRIPTION, 2},
    {TEXT_WEAPON_ABOUT_BACK_3WAY, "自機の後方3方向に、一定時間跳ね返る弾を発射する。",
     "Fires bullets behind you in 3 directions.\nThey bounce around for a while.", 20, SHOP_DESCRIPTION, 2},
    {TEXT_WEAPON_ABOUT_MISSILE, "近くの敵を狙って攻撃するミサイルを発射する。",
     "Fires missiles that hunt down nearby enemies.", 20, SHOP_DESCRIPTION, 2},
    {TEXT_WEAPON_ABOUT_ROTATION_BOMB, "一定間隔で周囲に爆発する弾を発射する。",
     "Now and then, fires shells that burst\nall around you.", 20, SHOP_DESCRIPTION, 2},
    {TEXT_WEAPON_ABOUT_SPEED_UP, "自機の速度をアップする。", "Makes your ship faster.", 20, SHOP_DESCRIPTION, 2},
    {TEXT_WEAPON_ABOUT_LASER_BEAM, "自機の正面にレーザービームを照射する。\n照射中は自機を追従する。",
     "Fires a laser beam straight ahead.\nThe beam follows your ship while it fires.", 20, SHOP_DESCRIPTION, 2},
    {TEXT_LEVEL_POWER_UP, "POWER UP", "POWER UP", 20, SHOP_DESCRIPTION, 1},
    {TEXT_LEVEL_BULLET_PLUS, "BULLET PLUS", "BULLET PLUS", 20, SHOP_DESCRIPTION, 1},
    {TEXT_LEVEL_SPEED_UP, "SPEED UP", "SPEED UP", 20, SHOP_DESCRIPTION, 1},
    {TEXT_LEVEL_MAX, "MAX", "MAX", 20, SHOP_DESCRIPTION, 1},
    // Side panels.
    {TEXT_PANEL_CONTROLS, "操作方法", "Controls", 30, LEFT_PANEL, 1},
    {TEXT_PANEL_HELP_MOVE, "Move : ↑↓←→ key or D-pad", "Move : ↑↓←→ key or D-pad", 20, LEFT_PANEL, 1},
    {TEXT_PANEL_HELP_SHOT, "Shot : c key or 3 Button", "Shot : c key or 3 Button", 20, LEFT_PANEL, 1},
    {TEXT_PANEL_HELP_QUIT, "Quit App : esc key or 9 Button", "Quit App : esc key or 9 Button", 20, LEFT_PANEL, 1},
    {TEXT_PANEL_TIME_LEFT, "残り時間", "Time Left", 40, RIGHT_PANEL, 1},
    {TEXT_PANEL_EXP, "経験値", "EXP", 40, RIGHT_PANEL, 1},
    {TEXT_PANEL_TOTAL_EXP, "総取得経験値", "Total EXP", 20, RIGHT_PANEL, 1},
    // Key-naming texts with the player's own keys.
    {TEXT_BOUND_TITLE_PROMPT, "Press %s Key or %s Button", "Press %s Key or %s Button", 40, WHOLE_SCREEN, 1},
    {TEXT_BOUND_MENU_KEYS, "  %sキー or %sボタン", "  %s key or %s Button", 20, PAUSE_MENU, 1},
    {TEXT_BOUND_CONFIRM_PROMPT, "Press  %s Key  or  %s Button", "Press  %s Key  or  %s Button", 20,
     AREA_SELECT_FRAME, 1},
    {TEXT_BOUND_HELP_MOVE, "Move : %s key or %s", "Move : %s key or %s", 20, LEFT_PANEL, 1},
    {TEXT_BOUND_HELP_SHOT, "Shot : %s key or %s Button", "Shot : %s key or %s Button", 20, LEFT_PANEL, 1},
    {TEXT_BOUND_HELP_QUIT, "Quit App : %s key or %s Button", "Quit App : %s key or %s Button", 20, LEFT_PANEL, 1},
    // Options.
    {TEXT_TITLE_OPTIONS, "S キー or 5 ボタン : 設定", "S Key or 5 Button : Options", 20, WHOLE_SCREEN, 1},
    {TEXT_OPTIONS_HEADING, "設定", "Options", 40, WHOLE_SCREEN, 1},
    {TEXT_OPTIONS_LANGUAGE, "言語", "Language", 20, OPTIONS_LABEL, 1},
    {TEXT_OPTIONS_LANGUAGE_SYSTEM, "システムに合わせる", "As the system's", 20, OPTIONS_VALUE, 1},
    {TEXT_OPTIONS_LANGUAGE_JA, "日本語", "Japanese", 20, OPTIONS_VALUE, 1},
    {TEXT_OPTIONS_LANGUAGE_EN, "English", "English", 20, OPTIONS_VALUE, 1},
    {TEXT_OPTIONS_MUSIC_VOLUME, "音楽の音量", "Music Volume", 20, OPTIONS_LABEL, 1},
    {TEXT_OPTIONS_EFFECTS_VOLUME, "効果音の音量", "Effects Volume", 20, OPTIONS_LABEL, 1},
    {TEXT_OPTIONS_FULL_SCREEN, "起動時にフルスクリーン", "Full Screen at Start", 20, OPTIONS_LABEL, 1},
    {TEXT_OPTIONS_ON, "オン", "On", 20, OPTIONS_VALUE, 1},
    {TEXT_OPTIONS_OFF, "オフ", "Off", 20, OPTIONS_VALUE, 1},
    {TEXT_OPTIONS_KEY_COLUMN, "キー", "Key", 20, OPTIONS_VALUE, 1},
    {TEXT_OPTIONS_PAD_COLUMN, "パッド", "Pad", 20, OPTIONS_PAD, 1},
    {TEXT_OPTIONS_PAD_BUTTON, "%sボタン", "%s Button", 20, OPTIONS_PAD, 1},
    {TEXT_ACTION_UP, "上へ移動", "Move Up", 20, OPTIONS_LABEL, 1},
    {TEXT_ACTION_DOWN, "下へ移動", "Move Down", 20, OPTIONS_LABEL, 1},
    {TEXT_ACTION_LEFT, "左へ移動", "Move Left", 20, OPTIONS_LABEL, 1},
    {TEXT_ACTION_RIGHT, "右へ移動", "Move Right", 20, OPTIONS_LABEL, 1},
    {TEXT_ACTION_SHOOT, "ショット・決定", "Shoot / Confirm", 20, OPTIONS_LABEL, 1},
    {TEXT_ACTION_START, "スタート・ポーズ", "Start / Pause", 20, OPTIONS_LABEL, 1},
    {TEXT_ACTION_BACK, "タイトルへ戻る", "Back to the Title", 20, OPTIONS_LABEL, 1},
    {TEXT_ACTION_HIT_BOXES, "当たり判定の表示", "Hit-Box Overlay", 20, OPTIONS_LABEL, 1},
    {TEXT_ACTION_QUIT, "ゲーム終了", "Quit the Game", 20, OPTIONS_LABEL, 1},
    {TEXT_OPTIONS_DEFAULTS, "すべて初期設定に戻す", "Put Everything Back to Defaults", 20, OPTIONS_LABEL, 1},
    {TEXT_OPTIONS_BACK, "タイトルへ", "Back to the Title", 20, OPTIONS_LABEL, 1},
    {TEXT_OPTIONS_HELP, "↑↓ 選ぶ   ←→ 変える   ショットのキー 決定   戻るのキー タイトルへ",
     "↑↓ Choose   ←→ Change   Shot Key: Set   Back Key: Title", 20, WHOLE_SCREEN, 1},
    {TEXT_OPTIONS_PRESS_KEY, "新しいキーを押してください", "Press the new key", 20, WHOLE_SCREEN, 1},
    {TEXT_OPTIONS_PRESS_PAD_BUTTON, "新しいボタンを押してください", "Press the new button", 20, WHOLE_SCREEN, 1},
    {TEXT_OPTIONS_NOTHING_PRESSED, "何も押されなかったので、そのままです", "Nothing pressed: left as it was", 20,
     WHOLE_SCREEN, 1},
    {TEXT_OPTIONS_SWAPPED, "「%s」と入れ替えました", "Swapped with \"%s\"", 20, WHOLE_SCREEN, 1},
    {TEXT_OPTIONS_REFUSED_TITLE, "そのキーはタイトル画面で使うので割り当てられません",
     "Not bound: that one is kept for the title screen", 20, WHOLE_SCREEN, 1},
    {TEXT_OPTIONS_REFUSED_MUTE, "M キーは消音に使うので割り当てられません", "Not bound: M mutes the sound", 20,
     WHOLE_SCREEN, 1},
    {TEXT_OPTIONS_REFUSED_FULL_SCREEN, "F11 はフルスクリーンの切り替えに使うので割り当てられません",
     "Not bound: F11 switches full screen", 20, WHOLE_SCREEN, 1},
    {TEXT_OPTIONS_REFUSED_UNNAMED, "そのキーは割り当てられません", "Not bound: that key cannot be used", 20,
     WHOLE_SCREEN, 1},
    {TEXT_OPTIONS_DEFAULTS_DONE, "すべて初期設定に戻しました", "Everything is back to its default", 20, WHOLE_SCREEN,
     1},
    {TEXT_MUTE_ON, "消音 (M)", "Sound off (M)", 20, LEFT_PANEL, 1},
    {TEXT_MUTE_OFF, "音あり (M)", "Sound on (M)", 20, LEFT_PANEL, 1},
};

namespace {
constexpr bool rowsInIdOrder() {
  for (int32_t k = 0; k < TEXT_COUNT; ++k)
    if (GAME_TEXTS[k].id != k || GAME_TEXTS[k].ja == nullptr || GAME_TEXTS[k].en == nullptr) return false;
  return true;
}
static_assert(rowsInIdOrder(), "GAME_TEXTS: one row per TextId, in the enum's order, both languages given");

constexpr const char* LANGUAGE_NAMES[LANGUAGE_COUNT] = {"ja", "en"};

bool sameLetters(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}
}  // namespace

namespace {
BoundTextFn boundTexts = nullptr;

const char* tableText(Language lang, TextId id) { return lang == LANG_EN ? GAME_TEXTS[id].en : GAME_TEXTS[id].ja; }
}  // namespace

void setBoundTexts(BoundTextFn compose) { boundTexts = compose; }

const char* textIn(Language lang, TextId id) {
  if (id < 0 || id >= TEXT_COUNT) return "";
  if (boundTexts != nullptr) {
    const char* bound = boundTexts(id, lang);
    if (bound != nullptr) return bound;
  }
  return tableText(lang, id);
}

const char* gameText(TextId id) { return textIn(textLanguage == LANG_EN ? LANG_EN : LANG_JA, id); }

int parseLanguage(const char* name) {
  if (name == nullptr) return -1;
  for (int32_t k = 0; k < LANGUAGE_COUNT; ++k)
    if (sameLetters(name, LANGUAGE_NAMES[k])) return k;
  return -1;
}

Language languageOfLocale(const char* locale) {
  if (locale == nullptr || locale[0] == '\0') return LANG_JA;
  // C, C.UTF-8 and POSIX name no language: the game's own.
  if (std::strcmp(locale, "C") == 0 || std::strncmp(locale, "C.", 2) == 0 || std::strcmp(locale, "POSIX") == 0)
    return LANG_JA;
  return std::strncmp(locale, "ja", 2) == 0 ? LANG_JA : LANG_EN;
}

const char* languageName(Language lang) { return lang == LANG_EN ? "en" : "ja"; }

void resetTexts() {
  textLanguage = LANG_JA;
  boundTexts = nullptr;
}
