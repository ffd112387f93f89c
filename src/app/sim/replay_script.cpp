#include "app/sim/replay_script.h"

#include <array>
#include <cstdio>
#include <functional>

#include "base/byte_order.h"
#include "base/replay/replay_file.h"
#include "app/sim/sim_script.h"
#include "platform/platform.h"

namespace {

// The pad commands that take the runner's pad from `was` to `now`.
void AppendPadChanges(const platform::PadState& was, const platform::PadState& now,
                      const std::function<void(const std::string&)>& line) {
  platform::PadState from = was;
  if (now.connected != was.connected) {
    line(now.connected ? "pad connect" : "pad disconnect");
    from = platform::PadState{};   // plugged in or out: at rest
    if (!now.connected) return;
  }
  for (int button = 0; button < platform::kPadButtonCount; ++button) {
    const uint32_t bit = 1u << button;
    if ((now.buttons & bit) != (from.buttons & bit)) {
      line(std::string("pad ") + ((now.buttons & bit) ? "down " : "up ") + PadButtonName(button));
    }
  }
  for (int axis = 0; axis < platform::kPadAxisCount; ++axis) {
    if (now.axes[axis] != from.axes[axis]) {
      line(std::string("pad axis ") + PadAxisName(axis) + " " + std::to_string(now.axes[axis]));
    }
  }
}

}  // namespace

std::string ReplayToScript(const std::string& bytes, std::string* error) {
  replay::ReplayReader reader;
  if (!reader.Open(bytes)) {
    *error = reader.error();
    return std::string();
  }
  // The runner starts at the menu with the pointer at (512, 350) after the splash: it moves to
  // where the recorded click on "spielen" was, and the recorded frames follow the click.
  constexpr uint64_t kClickFrame = 6;   // the menu takes clicks from its first frames on
  constexpr uint64_t kFirstFrame = kClickFrame + 1;
  int32_t clickX = 512, clickY = 290;
  if (const replay::StartEntry* mouse = reader.header().Find("mouse"); mouse && mouse->bytes.size() >= 8) {
    clickX = static_cast<int32_t>(ReadLe32(reinterpret_cast<const uint8_t*>(mouse->bytes.data())));
    clickY = static_cast<int32_t>(ReadLe32(reinterpret_cast<const uint8_t*>(mouse->bytes.data()) + 4));
  }
  // Not the same game to the frame: the runner's random numbers and clock are its own, so the
  // script repeats the input, not every outcome; --replay plays the game itself exactly.
  std::string script =
      "# varnex-sim script converted from a replay recorded by version " + replay::PrintableText(reader.header().programVersion) +
      "\n# The input is the recorded one at its frames; random numbers and clock follow the runner.\n"
      "@" + std::to_string(kClickFrame - 1) + " move " + std::to_string(clickX - 512) + " " + std::to_string(clickY - 350) + "\n@" +
      std::to_string(kClickFrame) + " press left\n";
  static const char* const kButtons[] = {"left", "right", "middle"};
  uint64_t frame = kFirstFrame;
  bool quit = false;
  bool focus = true;
  platform::PadState pad;   // the recording's pad reads carry changes only
  std::array<bool, 256> held{};
  uint32_t firstTick = 0, lastTick = 0;
  bool anyTick = false;
  replay::Reading reading;
  auto line = [&](const std::string& command) { script += "@" + std::to_string(frame) + " " + command + "\n"; };
  while (reader.Next(&reading)) {
    switch (reading.kind) {
      case replay::Kind::Pump: ++frame; break;
      case replay::Kind::Tick:
        if (!anyTick) firstTick = reading.tick;
        anyTick = true;
        lastTick = reading.tick;
        break;
      case replay::Kind::Keys:
        for (uint8_t code : reading.changedKeys) {
          held[code] = !held[code];
          if (code != 0) line("key " + std::to_string(code) + (held[code] ? " down" : " up"));
        }
        break;
      case replay::Kind::Mouse:
        for (const platform::MouseEvent& event : reading.mouse) {
          switch (event.kind) {
            case platform::MouseEvent::Motion:
              line("move " + std::to_string(event.dx) + " " + std::to_string(event.dy));
              break;
            case platform::MouseEvent::ButtonDown: line(std::string("press ") + kButtons[event.button]); break;
            case platform::MouseEvent::ButtonUp: line(std::string("release ") + kButtons[event.button]); break;
            case platform::MouseEvent::Wheel: break;   // the game reads no wheel
          }
        }
        break;
      case replay::Kind::Flag:
        if (reading.flag == replay::FlagKind::Focus && reading.value != focus) {
          focus = reading.value;
          line(focus ? "focus gained" : "focus lost");
        } else if (reading.flag == replay::FlagKind::Quit && reading.value && !quit) {
          quit = true;
          line("close");
        } else if (reading.flag == replay::FlagKind::Pad && reading.value) {
          AppendPadChanges(pad, reading.pad, line);
          pad = reading.pad;
        } else if (reading.flag == replay::FlagKind::DisplayLost) {
          line("display lost");
        }
        break;
      default: break;
    }
  }
  if (!reader.error().empty()) {
    *error = reader.error();
    return std::string();
  }
  line("quit");
  char summary[160];
  std::snprintf(summary, sizeof summary, "# %llu frames, %.1f s of game time, %zu bytes%s\n",
                static_cast<unsigned long long>(frame - kFirstFrame), static_cast<double>(lastTick - firstTick) / 1000.0,
                bytes.size(), reader.Finished() ? "" : " (cut short)");
  return summary + script;
}
