// heading.h: the sine and cosine of a heading given in degrees, which turn a
// wanderer's heading and speed into its step on every bounce (enemy_behaviour.cpp,
// hits.cpp).
//
// Contract: headingSinCos(deg) is exactly {std::sin(degToRad(deg)),
// std::cos(degToRad(deg))}, bit for bit, for every deg (NaN, infinities, -0 and
// fractions included). A bounce turns a whole-degree heading by whole degrees, so
// the headings met in play are whole numbers; those from -720 to 720 (but 0, whose
// sign the library keeps) are read from a table filled at start-up by those very
// calls, and every other heading is worked out by them.
#pragma once

struct HeadingSinCos {
  double sin, cos;
};

HeadingSinCos headingSinCos(double deg);
