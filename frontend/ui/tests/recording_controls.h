// The recording half shared by the stand-ins for dialog windows: control texts, check states
// and enabled states by id, beeps and focus moves; texts can be made to fail.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace uitest {

// View: the window interface the stand-in implements (it must declare SetEnabled).
template <typename View>
class RecordingControls : public View {
 public:
  std::map<int, std::string> texts;
  std::map<int, int> checks;
  std::map<int, bool> enabled;
  std::vector<int> focused;
  int beeps = 0;
  bool textFails = false;  // reading and writing texts fail

  bool ReadText(int id, std::string& text) override {
    if (textFails) return false;
    text = texts[id];
    return true;
  }
  bool WriteText(int id, const std::string& text) override {
    if (textFails) return false;
    texts[id] = text;
    return true;
  }
  int ReadCheck(int id) override { return checks[id]; }
  void WriteCheck(int id, int state) override { checks[id] = state; }
  void Beep() override { ++beeps; }
  void Focus(int id) override { focused.push_back(id); }
  void SetEnabled(int id, bool on) override { enabled[id] = on; }
};

}  // namespace uitest
