// The colour picker button: a push button whose face shows the current colour beside a
// drop-down arrow, and whose click opens a popup of 32 colours with optional "Automatic" and
// "More Colors..." entries. The rules live in ColourPicker (colour_picker_model.h).
#pragma once

#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <cstdint>

#include "frontend/ui/colour_picker_model.h"

class ColourPopup;

// The one conversion between the settings' 0x00BBGGRR colours and Qt's colours.
QColor ToQColor(uint32_t colour);
uint32_t FromQColor(const QColor& colour);

class CColorPickerButton : public QPushButton {
  Q_OBJECT

 public:
  explicit CColorPickerButton(QWidget* parent = nullptr);
  ~CColorPickerButton() override;

  // The button's state: current and default colour, entry texts, tracking.
  ColourPicker& Model() { return model_; }
  uint32_t Colour() const { return model_.current; }
  void SetColour(uint32_t colour);
  // Where the face shows the colour (button coordinates).
  QRect SwatchRect() const;
  // The open popup, or null.
  ColourPopup* Popup() const { return popup_; }
  // Replaces the system colour dialog (tests).
  void SetMoreColours(ColourPicker::MoreColours moreColours) { moreColours_ = std::move(moreColours); }

 Q_SIGNALS:
  // Every notification of the model (0x8000 to 0x8004).
  void Notified(int code, quint32 colour, bool valid);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void OpenPopup();
  void PopupFinished(bool choice);

  ColourPicker model_;
  ColourPicker::MoreColours moreColours_;
  QPointer<ColourPopup> popup_;
  bool mouseOver_ = false;
};

// The popup: entries drawn from the model's layout; the mouse and keys hover and choose.
// Releasing the mouse outside an entry, the right button, Escape or closing cancel.
class ColourPopup : public QWidget {
  Q_OBJECT

 public:
  ColourPopup(CColorPickerButton& button, ColourPicker& model);
  const colour_picker::PopupLayout& Layout() const { return layout_; }
  // Places the popup below the button, or above it at the screen's bottom.
  void PlaceAt(const QRect& buttonOnScreen, const QRect& screen);

 Q_SIGNALS:
  void Finished(bool choice);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void HoverAt(const QPoint& point);
  void Finish(bool choice);
  void DrawEntry(QPainter& painter, int index);

  CColorPickerButton& button_;
  ColourPicker& model_;
  colour_picker::PopupLayout layout_;
  bool finished_ = false;
};
