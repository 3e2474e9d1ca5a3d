/*
 * Moves the values of four option pages between the settings store and their controls. Load copies
 * the store into a page's members and from there into the view, OnCommand, where a page has one,
 * keeps the members in step with clicks, and Save hands the members back to the store. The folder
 * lists live in the page's vectors and the view only mirrors them, while the other pages read
 * their controls again when saving. Load has to come before Save, since Save can store members it
 * did not refresh.
 */
#include "frontend/ui/options_pages.h"

#include <algorithm>
#include <cctype>

#include "frontend/ui/options_ids.h"
#include "frontend/ui/options_texts.h"

namespace id = options_id;

namespace {

// tolower is undefined for negative values other than EOF, which a plain char may hold, hence the
// casts to unsigned char.
bool LessWithoutCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::vector<std::string> SplitFolderList(const std::string& text) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  for (std::size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
    entries.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  if (start < text.size()) entries.push_back(text.substr(start));
  return entries;
}

std::string JoinFolderList(const std::vector<std::string>& entries) {
  std::string joined;
  for (const std::string& entry : entries) joined += entry + "|";
  // {"a", "b"} builds "a|b|" and the last bar goes; an empty list has nothing to pop.
  if (!joined.empty()) joined.pop_back();
  return joined;
}

void SortFolderEntries(std::vector<std::string>& entries) {
  // Stable, so entries that differ only in case, such as "Fonts" and "fonts", keep their stored
  // order.
  std::stable_sort(entries.begin(), entries.end(), LessWithoutCase);
}

DirectoriesPage::DirectoriesPage(OptionsPageView& view, CConverterSettings& settings,
                                 DialogServices& services)
    : view_(view), settings_(settings), services_(services) {}

std::vector<std::string>& DirectoriesPage::List(int listId) {
  return listId == id::kShxList ? shx_ : xref_;
}

const std::vector<std::string>& DirectoriesPage::Entries(int listId) const {
  return listId == id::kShxList ? shx_ : xref_;
}

void DirectoriesPage::Show(int listId, int selected) {
  view_.SetItems(listId, List(listId));
  view_.SetSelection(listId, selected);
}

void DirectoriesPage::Load() {
  std::string shx, xref;
  settings_.GetShx(shx);
  settings_.GetXref(xref);
  for (const auto& [listId, text] : {std::pair{id::kShxList, &shx}, std::pair{id::kXrefList, &xref}}) {
    List(listId) = SplitFolderList(*text);
    // The sort changes the page's own list, not just its display, so Save stores this order even
    // when nothing was edited, with folders added since then at the end.
    SortFolderEntries(List(listId));
    Show(listId, 0);
  }
}

void DirectoriesPage::OnCommand(int control) {
  const bool shx = control == id::kShxAdd || control == id::kShxRemove;
  const int listId = shx ? id::kShxList : id::kXrefList;
  std::vector<std::string>& entries = List(listId);
  if (control == id::kShxAdd || control == id::kXrefAdd) {
    const std::optional<std::string> folder =
        services_.ChooseFolder(std::string(options_text::kSelectFolder),
                               entries.empty() ? std::string() : entries.back());
    if (!folder || folder->empty()) return;
    entries.push_back(*folder);
    Show(listId, static_cast<int>(entries.size()) - 1);
  } else if (control == id::kShxRemove || control == id::kXrefRemove) {
    const int selected = view_.Selection(listId);
    // The row number indexes entries directly, which holds because Show fills the list box from
    // the same vector in the same order; sorting only one of them would erase the wrong folder.
    // With -1, no selection, nothing is erased.
    if (selected >= 0 && selected < static_cast<int>(entries.size()))
      entries.erase(entries.begin() + selected);
    Show(listId, 0);
  }
}

void DirectoriesPage::Save() {
  settings_.SetShx(JoinFolderList(shx_));
  settings_.SetXref(JoinFolderList(xref_));
}

LayoutPage::LayoutPage(OptionsPageView& view, CConverterSettings& settings)
    : view_(view), settings_(settings) {}

void LayoutPage::Load() {
  settings_.GetOutputLayout(layout_);
  settings_.GetOutputLayoutName(name_);
  // Positions count from 0, so 2 is the third button, 1068, and only that one enables the name
  // edit.
  view_.SetEnabled(id::kLayoutName, layout_ == 2);
  WriteRadioGroup(view_, id::kLayoutGroup, layout_);
  ExchangeEditText(view_, id::kLayoutName, name_, ExchangeDirection::Load);
}

void LayoutPage::OnCommand(int control) {
  if (std::find(id::kLayoutGroup.begin(), id::kLayoutGroup.end(), control) == id::kLayoutGroup.end())
    return;
  layout_ = ReadRadioGroup(view_, id::kLayoutGroup);
  view_.SetEnabled(id::kLayoutName, layout_ == 2);
}

void LayoutPage::Save() {
  layout_ = ReadRadioGroup(view_, id::kLayoutGroup);
  ExchangeEditText(view_, id::kLayoutName, name_, ExchangeDirection::Save);
  settings_.SetOutputLayout(layout_);
  settings_.SetOutputLayoutName(name_);
}

LineWidthPage::LineWidthPage(OptionsPageView& view, CConverterSettings& settings)
    : view_(view), settings_(settings) {}

void LineWidthPage::Load() {
  settings_.GetLineWidthOpt(option_);
  settings_.GetLineWidth(width_);
  view_.SetEnabled(id::kLineWidth, option_ == 1);
  if (!view_.WriteText(id::kLineWidth, std::to_string(width_))) {
    ExchangeFailed(view_, id::kLineWidth);
    return;
  }
  WriteRadioGroup(view_, id::kLineWidthGroup, option_);
}

void LineWidthPage::OnCommand(int control) {
  if (control != id::kLineWidthGroup[0] && control != id::kLineWidthGroup[1]) return;
  option_ = ReadRadioGroup(view_, id::kLineWidthGroup);
  view_.SetEnabled(id::kLineWidth, option_ == 1);
}

void LineWidthPage::Save() {
  std::string text;
  const std::optional<int32_t> number =
      view_.ReadText(id::kLineWidth, text) ? ParseSigned(text) : std::nullopt;
  // Unreadable text becomes 0, which lies outside 1 to 100, so "abc" and "250" take the same
  // branch and both end up stored as 1.
  width_ = number.value_or(0);
  if (width_ < 1 || width_ > 100) {
    ExchangeFailed(view_, id::kLineWidth);
    width_ = 1;
  } else {
    option_ = ReadRadioGroup(view_, id::kLineWidthGroup);
  }
  settings_.SetLineWidthOpt(option_);
  settings_.SetLineWidth(width_);
}

PdfInfoPage::PdfInfoPage(OptionsPageView& view, CConverterSettings& settings)
    : view_(view), settings_(settings) {}

void PdfInfoPage::Load() {
  settings_.GetPdfAuthor(texts_[0]);
  settings_.GetPdfTitle(texts_[1]);
  settings_.GetPdfSubject(texts_[2]);
  settings_.GetPdfKeywords(texts_[3]);
  for (std::size_t field = 0; field < id::kPdfInfoEdits.size(); ++field)
    if (!ExchangeEditText(view_, id::kPdfInfoEdits[field], texts_[field], ExchangeDirection::Load))
      return;
}

void PdfInfoPage::Save() {
  // A failing field ends the reading but not the saving: if the title fails, subject and keywords
  // go back to the store as Load fetched them.
  for (std::size_t field = 0; field < id::kPdfInfoEdits.size(); ++field)
    if (!ExchangeEditText(view_, id::kPdfInfoEdits[field], texts_[field], ExchangeDirection::Save))
      break;
  settings_.SetPdfAuthor(texts_[0]);
  settings_.SetPdfTitle(texts_[1]);
  settings_.SetPdfSubject(texts_[2]);
  settings_.SetPdfKeywords(texts_[3]);
}
