// heading.h: the sine and cosine of a heading given in degrees, which turn a
// heading and a speed into a step: a wanderer's on every bounce (enemy_behaviour.cpp,
// hits.cpp) and every spark's on every frame (effects.cpp).
//
// Contract: headingSinCos(deg) is exactly {std::sin(degToRad(deg)),
// std::cos(degToRad(deg))}, bit for bit, for every deg (NaN, infinities, -0 and
// other fractions included). The headings met in play are whole degrees (a bounce
// turns a whole-degree heading by whole degrees) or halves (a spark's); those from
// -720 to 720 are read from a table filled at start-up by those very calls (but -0,
// whose sign the library keeps), and every other heading is worked out by them.
#pragma once

struct HeadingSinCos {
  double sin, cos;
};

HeadingSinCos headingSinCos(double deg);
