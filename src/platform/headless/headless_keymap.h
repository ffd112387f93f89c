#pragma once
// The characters keys give on a German keyboard layout, for scripted key presses.
#include <string>

namespace headless {
// Latin-1 text that pressing the key gives on a German layout (Shift held: the shifted
// character), as the layout itself would: letters with z and y swapped, digits, ä ö ü ß and
// punctuation, keypad characters with num-lock on, "\r" for Return and "\b" for Backspace.
// Empty for keys without a character (Shift, function keys, dead keys ...).
std::string GermanKeyText(int set1Scancode, bool shift);
}  // namespace headless
