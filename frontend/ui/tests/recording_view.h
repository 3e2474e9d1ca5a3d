// A stand-in for the main dialog's window: control texts, check states and enabled states by
// id, beeps, focus moves and list updates are recorded; the edit can be made to fail.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "frontend/ui/conversion_worker.h"
#include "frontend/ui/main_dialog_presenter.h"

namespace uitest {

class RecordingView : public MainDialogView {
 public:
  std::map<int, std::string> texts;
  std::map<int, int> checks;
  std::map<int, bool> enabled;
  std::vector<int> focused;
  int beeps = 0, listUpdates = 0, closes = 0;
  bool dropEnabled = false;
  bool textFails = false;  // reading and writing texts fail
  std::size_t progressDone = 0, progressTotal = 0;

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
  void ListChanged() override { ++listUpdates; }
  void RowChanged(std::size_t) override {}
  void SetProgress(std::size_t done, std::size_t total) override {
    progressDone = done;
    progressTotal = total;
  }
  void SetDropEnabled(bool on) override { dropEnabled = on; }
  void CloseWindow() override { ++closes; }
};

// Records the runs the presenter starts instead of starting threads.
class RecordingRunner : public ConversionRunner {
 public:
  std::vector<std::vector<std::string>> runs;
  std::vector<SettingsSnapshot> snapshots;
  int stops = 0, joins = 0;
  bool Start(const SettingsSnapshot& settings, std::vector<std::string> paths) override {
    snapshots.push_back(settings);
    runs.push_back(std::move(paths));
    return true;
  }
  void RequestStop() override { ++stops; }
  void Join() override { ++joins; }
};

}  // namespace uitest
