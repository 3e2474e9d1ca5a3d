// The options dialog (218): the catalogue on the left, the five pages stacked in the page
// area on the right, OK and Cancel. The rules are OptionsSheetPresenter's.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "frontend/settings/converter_settings.h"
#include "frontend/ui/dialog_services.h"
#include "frontend/ui/options_sheet_presenter.h"

class QListWidget;
class OptionsPageWidget;

class OptionsSheet : public QDialog, private OptionsSheetView {
  Q_OBJECT

 public:
  // Builds the pages, which load their values from settings. services gives the Add
  // buttons their folder chooser.
  OptionsSheet(CConverterSettings& settings, DialogServices& services, bool chinese,
               QWidget* parent = nullptr);
  ~OptionsSheet() override;

  OptionsSheetPresenter& presenter() { return *presenter_; }
  OptionsPageWidget& PageWidget(int index) { return *pages_[std::size_t(index)]; }

  // OK: every page saves into the store, then the dialog closes with Accepted.
  void accept() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetCatalogue(const std::array<std::string_view, kOptionsPageCount>& texts,
                    int selected) override;
  int CatalogueSelection() override;
  void ShowPage(int index) override;
  void FocusPageControls() override;
  void CentreOverOwner();

  bool chinese_;
  QListWidget* catalogue_ = nullptr;
  std::array<OptionsPageWidget*, kOptionsPageCount> pages_{};
  std::unique_ptr<OptionsSheetPresenter> presenter_;
};

// Runs the options dialog modally over parent; true when it ended with OK (the store then
// holds the pages' values; nothing is written to the settings file here).
bool RunOptionsSheet(CConverterSettings& settings, DialogServices& services, bool chinese,
                     QWidget* parent);
