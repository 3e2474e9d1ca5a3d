/*
 * Turns a QLabel into a link: mouse and keyboard both end in OpenTarget, which hands the target to
 * the opener given at construction and recolours the label once that succeeds.
 */
#include "frontend/ui/qt/link_label.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

LinkLabel::LinkLabel(const QString& text, const QString& target, Opener opener, QWidget* parent)
    : QLabel(text, parent), target_(target.isEmpty() ? text : target), opener_(std::move(opener)) {
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  setCursor(Qt::PointingHandCursor);
  setToolTip(target_);
  setFocusPolicy(Qt::StrongFocus);
  // Keeps markup characters in the text from being interpreted.
  setTextFormat(Qt::PlainText);
  ApplyColour();
}

// The part of the label its text covers, aligned as the label aligns it.
bool LinkLabel::InsideText(const QPoint& point) const {
  const QRect textRect = QFontMetrics(font()).boundingRect(contentsRect(), int(alignment()), text());
  return textRect.contains(point);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
  // Pressing another button meanwhile clears the flag, which cancels the click.
  pressed_ = event->button() == Qt::LeftButton && InsideText(event->position().toPoint());
  if (pressed_) setFocus(Qt::MouseFocusReason);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPressed = pressed_;
  // Cleared before the test, so a release outside the text also ends the click.
  pressed_ = false;
  if (wasPressed && event->button() == Qt::LeftButton && InsideText(event->position().toPoint()))
    OpenTarget();
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
      event->key() == Qt::Key_Space) {
    OpenTarget();
    return;
  }
  QLabel::keyPressEvent(event);
}

void LinkLabel::OpenTarget() {
  // Without an opener, or when it returns false, the link keeps its unvisited colour.
  if (!opener_ || !opener_(target_)) return;
  visited_ = true;
  ApplyColour();
}

void LinkLabel::ApplyColour() {
  // Works on a copy of the palette, so the other colour roles stay as they are.
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, visited_ ? VisitedColour() : LinkColour());
  setPalette(colours);
}
