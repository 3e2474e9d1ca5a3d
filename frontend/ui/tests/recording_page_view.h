// Stand-ins for the options dialog's windows: a page that also keeps list entries,
// selections and colours by id, and a sheet that records the pages it shows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "frontend/ui/options_sheet_presenter.h"
#include "frontend/ui/tests/recording_controls.h"

namespace uitest {

class RecordingPageView : public RecordingControls<OptionsPageView> {
 public:
  std::map<int, std::vector<std::string>> items;
  std::map<int, int> selection;
  std::map<int, uint32_t> colours;
  std::map<int, std::string> defaultColourTexts;

  void SetItems(int id, const std::vector<std::string>& entries) override {
    items[id] = entries;
    selection[id] = -1;
  }
  void SetSelection(int id, int index) override {
    const bool exists = index >= 0 && index < static_cast<int>(items[id].size());
    selection[id] = exists ? index : -1;
  }
  int Selection(int id) override { return selection.count(id) ? selection[id] : -1; }
  uint32_t ReadColour(int id) override { return colours[id]; }
  void WriteColour(int id, uint32_t colour) override { colours[id] = colour; }
  void SetDefaultColourText(int id, const std::string& text) override {
    defaultColourTexts[id] = text;
  }

  // Ticks radio button id alone among group, as a click does.
  template <typename Group>
  void Click(const Group& group, int id) {
    for (const int button : group) checks[button] = button == id ? 1 : 0;
  }
};

class RecordingSheetView : public OptionsSheetView {
 public:
  std::vector<std::string> catalogue;
  int selected = -1;
  std::vector<int> shown;  // every ShowPage, in order
  int focusMoves = 0;

  void SetCatalogue(const std::array<std::string_view, kOptionsPageCount>& texts,
                    int select) override {
    catalogue.assign(texts.begin(), texts.end());
    selected = select;
  }
  int CatalogueSelection() override { return selected; }
  void ShowPage(int index) override { shown.push_back(index); }
  void FocusPageControls() override { ++focusMoves; }
};

}  // namespace uitest
