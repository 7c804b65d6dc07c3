// world.h: returns every module of the game to its all-zero state, as at program
// load. Tests and tools call it before each run.
#pragma once

void resetWorld();
