// enemy_behaviour.h: moves every enemy and projectile once per frame through its
// state machine (sway, turn, dive, spin, chase, return, flight), the wanderers
// (wait, wander, bounce), and runs each entry's hit test.
#pragma once

#include <cstdint>

void updateEnemies();
void bounceWanderers(int32_t a);

// The enemies' pass as updateEnemies runs it: between begin and end, the shots'
// boxes and the enemies' boxes are kept in grids (broad_phase.h) for the hit tests
// and the bounces. Whoever moves, fills or frees a slot during the pass, other than
// through the shot table, says so with noteEnemyPlaced before the next slot is
// updated (updateEnemies does it after every slot; a split does it for its children).
void beginEnemyPass();
void endEnemyPass();
void noteEnemyPlaced(int32_t i);
