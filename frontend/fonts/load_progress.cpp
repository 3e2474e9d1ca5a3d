#include "frontend/fonts/load_progress.h"

#include <algorithm>

namespace {

constexpr int16_t kComplete = 100;

struct ProgressDisplay {
  std::ostream* console = nullptr;
  int16_t lastShown = -1;  // percentage on the line now; -1: none
  size_t lastLength = 0;   // length of the text on the line now
};

ProgressDisplay& Display() {
  static ProgressDisplay display;
  return display;
}

}  // namespace

std::string LoadProgressText(int16_t percent) {
  if (percent >= kComplete) return "Load Complete";
  return "Now Loading:" + std::string(static_cast<size_t>(std::max<int16_t>(percent, 0)), '>');
}

void SetLoadProgressOutput(std::ostream* console) {
  Display() = ProgressDisplay{console, -1, 0};
}

void ShowLoadProgress(int16_t percent) {
  ProgressDisplay& display = Display();
  if (display.console == nullptr) return;
  const int16_t shown = std::clamp<int16_t>(percent, 0, kComplete);
  if (shown == display.lastShown) return;
  const std::string text = LoadProgressText(shown);
  // Blanks cover what is left of a longer line (a load that ended early).
  const size_t padding = display.lastLength > text.size() ? display.lastLength - text.size() : 0;
  *display.console << '\r' << text << std::string(padding, ' ');
  if (shown == kComplete) {
    *display.console << '\n';
    display.lastShown = -1;  // the next drawing starts a fresh line
    display.lastLength = 0;
  } else {
    display.lastShown = shown;
    display.lastLength = text.size();
  }
  display.console->flush();
}
