// stage_clear.h: the two screens between stages: the stage clear fly-out and the
// route choice after an area's boss stage. Run by the state machine every frame of
// their states.
#pragma once

#include <cstdint>

constexpr int32_t STAGE_CLEAR_FRAMES = 120;
constexpr int32_t AREA_SELECT_INPUT_FRAMES = 10;  // input is read from the frame after this

extern int32_t areaCursor;  // 0 upper route, 1 lower; kept across games

char areaLetter();          // 'A' + index of the lowest set bit of areaFlags (bits 0..25), else 'A'
void updateStageClear();
void updateAreaSelect();
void resetStageClear();
const char* stageClearText(int32_t stage);  // the result announced after clearing that stage
