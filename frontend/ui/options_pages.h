// The options dialog's other four pages: SHX and XRef directories (221), output layout (222),
// line width (224) and PDF properties (225).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/settings/converter_settings.h"
#include "frontend/ui/dialog_services.h"
#include "frontend/ui/options_page.h"

// Splits a stored folder list at "|": every part before a "|" is an entry (also an empty
// one), a non-empty rest is the last. "a||b" gives "a", "", "b"; "a|" gives "a".
std::vector<std::string> SplitFolderList(const std::string& text);
// The entries joined with "|" (none after the last).
std::string JoinFolderList(const std::vector<std::string>& entries);
// Sorts entries as a sorted list box shows them: without regard to letter case.
void SortFolderEntries(std::vector<std::string>& entries);

// " SHX and XRef Directories": two folder lists, each loaded sorted; Add appends a chosen
// folder at the bottom, Remove deletes the selected entry and then selects entry 0. Entries of
// any length are kept whole.
class DirectoriesPage : public OptionsPage {
 public:
  DirectoriesPage(OptionsPageView& view, CConverterSettings& settings, DialogServices& services);
  void Load() override;
  void Save() override;
  void OnCommand(int id) override;

  const std::vector<std::string>& Entries(int listId) const;

 private:
  std::vector<std::string>& List(int listId);
  void Show(int listId, int selected);

  OptionsPageView& view_;
  CConverterSettings& settings_;
  DialogServices& services_;
  std::vector<std::string> shx_, xref_;
};

// " Output Layout": which layouts are written; the name edit is enabled only for "by name",
// and the name is stored whatever the choice.
class LayoutPage : public OptionsPage {
 public:
  LayoutPage(OptionsPageView& view, CConverterSettings& settings);
  void Load() override;
  void Save() override;
  void OnCommand(int id) override;

 private:
  OptionsPageView& view_;
  CConverterSettings& settings_;
  int32_t layout_ = 0;
  std::string name_;
};

// " Line Width (Pen Width)": default or a custom width of 1 to 100. A width that is no
// number or out of range is stored as 1 after a beep and focus move; the radio group is then
// not read (its last click stays).
class LineWidthPage : public OptionsPage {
 public:
  LineWidthPage(OptionsPageView& view, CConverterSettings& settings);
  void Load() override;
  void Save() override;
  void OnCommand(int id) override;

 private:
  OptionsPageView& view_;
  CConverterSettings& settings_;
  int32_t option_ = 0;
  int32_t width_ = 0;
};

// " PDF Properties": author, title, subject and keywords, taken as typed.
class PdfInfoPage : public OptionsPage {
 public:
  PdfInfoPage(OptionsPageView& view, CConverterSettings& settings);
  void Load() override;
  void Save() override;

 private:
  OptionsPageView& view_;
  CConverterSettings& settings_;
  std::string texts_[4];  // author, title, subject, keywords
};
