// Every fixed screen text: a shadow copy one pixel down-right, then the text,
// both moved by the panel shake so texts shake together with the panels.
#include "view/text.h"

#include "flow/game_math.h"
#include "flow/shake.h"
#include "view/assets.h"

namespace {
struct FontMetrics {
  const int32_t* font;    // one of the five font handles
  int32_t nominalHeight;  // line height used for vertical centring
  int32_t shadowOffset;   // shadow distance down and right
};
// Searched in this order; the first handle that matches wins.
constexpr FontMetrics METRICS[] = {
    {&font40, 40, 1}, {&font30, 30, 1}, {&font20, 20, 1}, {&font15, 15, 1}, {&font10, 10, 1},
};

const FontMetrics* metricsOf(int32_t font) {
  for (const FontMetrics& m : METRICS)
    if (*m.font == font) return &m;
  return nullptr;
}
}  // namespace

int32_t nominalHeight(int32_t font) {
  const FontMetrics* m = metricsOf(font);
  return m ? m->nominalHeight : 0;
}

int32_t shadowOffset(int32_t font) {
  const FontMetrics* m = metricsOf(font);
  return m ? m->shadowOffset : 0;
}

void drawText(int32_t x, int32_t y, KitColour shadowColour, KitColour textColour, int32_t font, int32_t centred,
              const char* format, int32_t value) {
  if (format == nullptr) return;
  const int32_t width = fontTextWidth(font, format, value);
  const int32_t h = nominalHeight(font);
  const int32_t d = shadowOffset(font);
  if (centred == 1) {
    x = x - width / 2;
    y = y - h / 2;
  }
  const double sx = panelOffsetX();
  const double sy = panelOffsetY();
  fontDrawText(toInt(x + d + sx), toInt(y + d + sy), shadowColour, font, format, value);
  fontDrawText(toInt(x + sx), toInt(y + sy), textColour, font, format, value);
}
