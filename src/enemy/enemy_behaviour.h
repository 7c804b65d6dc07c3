// enemy_behaviour.h: moves every enemy and projectile once per frame through its
// state machine (sway, turn, dive, spin, chase, return, flight), the wanderers
// (wait, wander, bounce), and runs each entry's hit test.
#pragma once

#include <cstdint>

void updateEnemies();
void bounceWanderers(int32_t a);
