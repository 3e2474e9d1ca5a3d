/*
 * Builds the option pages and runs the sheet around them: opening loads them all, catalogue
 * commands switch the visible one, and OK saves them all.
 */
#include "frontend/ui/options_sheet_presenter.h"

#include "frontend/ui/options_pages.h"
#include "frontend/ui/options_texts.h"
#include "frontend/ui/paper_colour_page.h"

std::array<std::unique_ptr<OptionsPage>, kOptionsPageCount> MakeOptionsPages(
    const OptionsPageViews& views, CConverterSettings& settings, DialogServices& services,
    bool chinese) {
  // The position here is the index used for the catalogue entry and for ShowPage, so the three
  // orders must agree.
  return {std::make_unique<PaperColourPage>(views.paper, settings, chinese),
          std::make_unique<DirectoriesPage>(views.directories, settings, services),
          std::make_unique<LayoutPage>(views.layout, settings),
          std::make_unique<LineWidthPage>(views.lineWidth, settings),
          std::make_unique<PdfInfoPage>(views.pdfInfo, settings)};
}

OptionsSheetPresenter::OptionsSheetPresenter(
    OptionsSheetView& view, std::array<std::unique_ptr<OptionsPage>, kOptionsPageCount> pages)
    : view_(view), pages_(std::move(pages)) {}

void OptionsSheetPresenter::InitDialog() {
  view_.SetCatalogue(options_text::kCatalogue, 0);
  // Pages never opened are loaded too, because OnOk saves every page and would otherwise store
  // their members' initial values.
  for (const auto& page : pages_) page->Load();
  view_.ShowPage(0);
}

void OptionsSheetPresenter::OnCatalogueCommand() {
  if (ignoreNextListCommand_) {
    ignoreNextListCommand_ = false;
    return;
  }
  const int selected = view_.CatalogueSelection();
  if (selected == currentPage_) return;
  // The raw selection is kept: -1 shows page 0 but is remembered as -1, so choosing entry 0 next
  // still counts as a change.
  currentPage_ = selected;
  view_.ShowPage(selected >= 0 && selected < kOptionsPageCount ? selected : 0);
  view_.FocusPageControls();
}

void OptionsSheetPresenter::OnOk() {
  for (const auto& page : pages_) page->Save();
}
