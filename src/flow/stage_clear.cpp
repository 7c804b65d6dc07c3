#include "flow/stage_clear.h"

int32_t areaCursor;

char areaLetter() { return 'A'; }
void updateStageClear() {}
void updateAreaSelect() {}
void resetStageClear() { areaCursor = 0; }
