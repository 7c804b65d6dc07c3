#include "enemy/hits.h"

ContactRecord contacts[CONTACT_COUNT];

void testEnemyHits(int32_t) {}
void damageEnemy(int32_t, int32_t) {}
void deleteEnemyContacts(int32_t, int32_t) {}
void deleteShotContacts(int32_t, int32_t) {}
void advanceContactCounters() {}
void resetContacts() {
  for (auto& c : contacts) c = {};
}
