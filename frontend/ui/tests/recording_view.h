// A stand-in for the main dialog's window: control texts, check states and enabled states by
// id, beeps, focus moves and list updates are recorded; the edit can be made to fail.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "frontend/ui/conversion_worker.h"
#include "frontend/ui/main_dialog_presenter.h"
#include "frontend/ui/tests/recording_controls.h"

namespace uitest {

class RecordingView : public RecordingControls<MainDialogView> {
 public:
  int listUpdates = 0, closes = 0;
  bool dropEnabled = false;
  std::size_t progressDone = 0, progressTotal = 0;
  std::vector<std::size_t> shownRows;  // ShowRow, in order

  void ListChanged() override { ++listUpdates; }
  void RowChanged(std::size_t) override {}
  void SetProgress(std::size_t done, std::size_t total) override {
    progressDone = done;
    progressTotal = total;
  }
  void ShowRow(std::size_t row) override { shownRows.push_back(row); }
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
