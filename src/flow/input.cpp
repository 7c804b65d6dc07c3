// The pad as the game sees it. The kit only reports which buttons are down; this
// record turns that into press edges, a 10-update lock-out and auto-repeat.
#include "flow/input.h"

#include <bit>

#include "kit/kit.h"

InputState input;

namespace {
// Kit bit read for each game bit 0..13 (directions are in a different order).
constexpr uint32_t KIT_BIT[BUTTON_COUNT] = {
    PAD_UP,     // BTN_UP
    PAD_DOWN,   // BTN_DOWN
    PAD_LEFT,   // BTN_LEFT
    PAD_RIGHT,  // BTN_RIGHT
    0x0010,     // BTN_1 .. BTN_10 share their bits with the kit
    0x0020, 0x0040, 0x0080, 0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000,
};

// Counter index of a button bit; -1 for a mask that names no button.
int counterOf(uint32_t button) {
  button &= (1u << BUTTON_COUNT) - 1u;
  if (button == 0) return -1;
  return std::countr_zero(button);
}
}  // namespace

void updateInput() {
  const uint32_t pad = inputPad1();
  for (int n = 0; n < BUTTON_COUNT; ++n) {
    const uint32_t b = 1u << n;
    // A button that was down at the previous update starts its lock-out once.
    if ((input.previous & b) != 0 && input.lockout[n] == 0) input.lockout[n] = LOCKOUT_FRAMES;
    if ((pad & KIT_BIT[n]) != 0) {
      if ((input.previous & b) != 0) {
        input.held |= b;
      } else {
        input.current |= b;
        input.previous |= b;
      }
    } else {
      input.current &= ~b;
      input.previous &= ~b;
      input.held &= ~b;
    }
  }
  for (int32_t& counter : input.lockout)
    if (counter > 0) --counter;
}

bool isDown(uint32_t button) { return (input.current & button) != 0; }

bool isPressed(uint32_t button) {
  const int n = counterOf(button);
  if (n < 0) return false;
  const uint32_t b = 1u << n;
  return (input.current & b) != 0 && (input.held & b) == 0;
}

bool isPressedFresh(uint32_t button) {
  const int n = counterOf(button);
  return n >= 0 && isPressed(button) && input.lockout[n] == 0;
}

bool isRepeatTick(uint32_t button) {
  const int n = counterOf(button);
  return n >= 0 && (input.current & (1u << n)) != 0 && input.lockout[n] == 0;
}

void resetInput() { input = {}; }
