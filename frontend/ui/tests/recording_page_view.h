// Stand-ins for the options dialog's windows: a page whose texts, checks, enabled states,
// list entries, selections and colours are kept by id, with beeps and focus moves counted;
// and a sheet that records the pages it shows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "frontend/ui/options_sheet_presenter.h"

namespace uitest {

class RecordingPageView : public OptionsPageView {
 public:
  std::map<int, std::string> texts;
  std::map<int, int> checks;
  std::map<int, bool> enabled;
  std::map<int, std::vector<std::string>> items;
  std::map<int, int> selection;
  std::map<int, uint32_t> colours;
  std::map<int, std::string> defaultColourTexts;
  std::vector<int> focused;
  int beeps = 0;

  bool ReadText(int id, std::string& text) override {
    text = texts[id];
    return true;
  }
  bool WriteText(int id, const std::string& text) override {
    texts[id] = text;
    return true;
  }
  int ReadCheck(int id) override { return checks[id]; }
  void WriteCheck(int id, int state) override { checks[id] = state; }
  void Beep() override { ++beeps; }
  void Focus(int id) override { focused.push_back(id); }
  void SetEnabled(int id, bool on) override { enabled[id] = on; }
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
