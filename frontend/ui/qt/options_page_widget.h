// One page of the options dialog as a Qt widget: its controls built from the page's table
// (ids as object names), shown to and read by the page's rules through OptionsPageView, and
// its buttons' clicks handed to the page.
#pragma once

#include <QWidget>
#include <map>

#include "frontend/ui/options_page.h"
#include "frontend/ui/qt/options_page_tables.h"

class DialogUnits;
class QButtonGroup;

class OptionsPageWidget : public QWidget, public OptionsPageView {
  Q_OBJECT

 public:
  OptionsPageWidget(const OptionPageTable& table, const DialogUnits& units, bool chinese,
                    QWidget* parent);

  // The page whose OnCommand receives the clicks of radio and push buttons.
  void SetPage(OptionsPage* page) { page_ = page; }
  QWidget* Control(int id) const;

  // OptionsPageView
  bool ReadText(int id, std::string& text) override;
  bool WriteText(int id, const std::string& text) override;
  int ReadCheck(int id) override;
  void WriteCheck(int id, int state) override;
  void Beep() override;
  void Focus(int id) override;
  void SetEnabled(int id, bool enabled) override;
  void SetItems(int id, const std::vector<std::string>& items) override;
  void SetSelection(int id, int index) override;
  int Selection(int id) override;
  uint32_t ReadColour(int id) override;
  void WriteColour(int id, uint32_t colour) override;
  void SetDefaultColourText(int id, const std::string& text) override;

 protected:
  // Grey frames around the list boxes (the lists draw none of their own).
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* MakeControl(const OptionControlRow& row, QButtonGroup*& group);
  void WidenRadioButtons();
  void LimitNumberFields();
  void GrowToFit(QWidget* control);

  std::map<int, QWidget*> controls_;
  OptionsPage* page_ = nullptr;
  bool chinese_;
};
