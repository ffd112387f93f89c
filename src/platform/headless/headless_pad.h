#pragma once
// The scripted gamepad of the headless backend.
namespace headless {
// Unplugs the pad and forgets its state and rumbles.
void ResetPadState();
}  // namespace headless
