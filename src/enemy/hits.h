// hits.h: collisions between the player's side and one enemy: shots against the
// enemy, the fighter against the enemy, damage, kills, splits and boss damage.
// Piercing shots use the contact table so they hurt an enemy once per 15 frames.
#pragma once

#include <cstdint>

constexpr int CONTACT_COUNT = 512;
constexpr int32_t CONTACT_COOLDOWN = 15;

struct ContactRecord {
  int32_t used;        // 1 in use; 0 or less free
  int32_t shotKind;    // 5 or 6
  int32_t shotIndex;
  int32_t enemyType;
  int32_t enemyIndex;
  int32_t cooldown;    // frames until the shot may hurt the enemy again
};

extern ContactRecord contacts[CONTACT_COUNT];

void testEnemyHits(int32_t i);
void damageEnemy(int32_t i, int32_t damage);
void deleteEnemyContacts(int32_t enemyType, int32_t enemyIndex);
void deleteShotContacts(int32_t shotKind, int32_t shotIndex);
void advanceContactCounters();   // the frame loop's countdown of contact cool-downs
void resetContacts();

// While the enemies' pass runs, the shots' hit boxes are kept in a compact copy
// placed in a grid (broad_phase.h), so each enemy tests only the shots near it,
// and the contact records are indexed by enemy. Anything that adds, removes or
// moves a shot during the pass reports it. The pass is also a spark run
// (effects.h): nothing but the hits' sparks may write the particle table meanwhile.
void beginShotBoxes();                 // copy and place every shot's box, index the contacts; the pass starts
void endShotBoxes();                   // the pass is over: read the shot table directly again
void noteShotChanged(int32_t index);   // one shot was removed or changed
void noteShotsChanged();               // shots were added: copy them all again
