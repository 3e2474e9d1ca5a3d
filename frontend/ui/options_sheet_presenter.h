// The options dialog's rules: the catalogue of five pages, switching between them, and OK
// (every page saves into the settings store, in page order) or Cancel (nothing is stored).
// The sheet itself writes no file: its caller saves the store after OK.
#pragma once

#include <array>
#include <memory>

#include "frontend/settings/converter_settings.h"
#include "frontend/ui/dialog_services.h"
#include "frontend/ui/options_page.h"

inline constexpr int kOptionsPageCount = 5;

// The sheet's window as its rules see it.
class OptionsSheetView {
 public:
  virtual ~OptionsSheetView() = default;
  // Fills the catalogue and selects entry selected. Selecting may send a catalogue command.
  virtual void SetCatalogue(const std::array<std::string_view, kOptionsPageCount>& texts,
                            int selected) = 0;
  // The catalogue's selected entry, -1 when none.
  virtual int CatalogueSelection() = 0;
  // Shows page index and hides the others.
  virtual void ShowPage(int index) = 0;
  // Moves the keyboard focus on from the catalogue into the page's controls.
  virtual void FocusPageControls() = 0;
};

// The five pages in catalogue order, built over their views.
struct OptionsPageViews {
  OptionsPageView& paper;
  OptionsPageView& directories;
  OptionsPageView& layout;
  OptionsPageView& lineWidth;
  OptionsPageView& pdfInfo;
};
std::array<std::unique_ptr<OptionsPage>, kOptionsPageCount> MakeOptionsPages(
    const OptionsPageViews& views, CConverterSettings& settings, DialogServices& services,
    bool chinese);

class OptionsSheetPresenter {
 public:
  OptionsSheetPresenter(OptionsSheetView& view,
                        std::array<std::unique_ptr<OptionsPage>, kOptionsPageCount> pages);

  // Fills the catalogue (entry 0 selected), loads the pages in order and shows the first.
  void InitDialog();
  // Any command of the catalogue. The first one the list sends is ignored; later ones show
  // the selected page when it differs from the shown one (a selection outside the catalogue
  // shows the first page) and move the focus into it.
  void OnCatalogueCommand();
  // OK: every page saves into the store, in catalogue order, also pages never shown.
  void OnOk();

  int CurrentPage() const { return currentPage_; }
  OptionsPage& Page(int index) { return *pages_[static_cast<std::size_t>(index)]; }

 private:
  OptionsSheetView& view_;
  std::array<std::unique_ptr<OptionsPage>, kOptionsPageCount> pages_;
  bool ignoreNextListCommand_ = true;
  int currentPage_ = 0;
};
