#include "frontend/ui/qt/colour_picker_button.h"

#include <QApplication>
#include <QColorDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <QToolTip>
#include <qdrawutil.h>

namespace cp = colour_picker;

namespace {

// The system edge width the face and the popup keep.
constexpr int kEdge = 2;

QRect ToQRect(const cp::PickerRect& rect) {
  return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

// The system colour dialog, opened fully on start; its 16 custom colours are Qt's, shared by
// the whole process and white until the user sets them.
std::optional<uint32_t> RunColourDialog(QWidget* owner, uint32_t start) {
  const QColor initial = start == 0 || start == cp::kAutomatic ? QColor(Qt::white) : ToQColor(start);
  const QColor chosen = QColorDialog::getColor(initial, owner);
  if (!chosen.isValid()) return std::nullopt;
  return FromQColor(chosen);
}

// Per channel (a * 207 + b * 48) / 256: the fill of the entry marked as chosen.
QColor LowLight(const QColor& menu, const QColor& highlight) {
  const auto mix = [](int a, int b) { return (a * 207 + b * 48) / 256; };
  return QColor(mix(menu.red(), highlight.red()), mix(menu.green(), highlight.green()),
                mix(menu.blue(), highlight.blue()));
}

}  // namespace

QColor ToQColor(uint32_t colour) {
  return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

uint32_t FromQColor(const QColor& colour) {
  return uint32_t(colour.red()) | uint32_t(colour.green()) << 8 | uint32_t(colour.blue()) << 16;
}

CColorPickerButton::CColorPickerButton(QWidget* parent) : QPushButton(parent) {
  model_.defaultColour = FromQColor(palette().color(QPalette::Dark));
  model_.notify = [this](int code, uint32_t colour, bool valid) {
    Q_EMIT Notified(code, colour, valid);
  };
  moreColours_ = [this](uint32_t start) { return RunColourDialog(this, start); };
  connect(this, &QPushButton::clicked, this, &CColorPickerButton::OpenPopup);
}

CColorPickerButton::~CColorPickerButton() {
  if (!popup_) return;
  popup_->disconnect(this);  // closing it now reports nothing to a button going away
  delete popup_;
}

void CColorPickerButton::SetColour(uint32_t colour) {
  model_.current = colour;
  update();
}

void CColorPickerButton::OpenPopup() {
  if (popup_) return;
  update();
  model_.OpenPopup();
  popup_ = new ColourPopup(*this, model_);
  connect(popup_, &ColourPopup::Finished, this, &CColorPickerButton::PopupFinished);
  const QScreen* display = screen();
  const QRect area = display ? display->geometry() : QRect(0, 0, 1 << 16, 1 << 16);
  popup_->PlaceAt(QRect(mapToGlobal(QPoint(0, 0)), size()), area);
  popup_->show();
}

void CColorPickerButton::PopupFinished(bool choice) {
  if (popup_) popup_->deleteLater();
  popup_ = nullptr;
  model_.ClosePopup(choice, moreColours_);
  update();
}

void CColorPickerButton::enterEvent(QEnterEvent* event) {
  mouseOver_ = true;
  update();
  QPushButton::enterEvent(event);
}

void CColorPickerButton::leaveEvent(QEvent* event) {
  mouseOver_ = false;
  update();
  QPushButton::leaveEvent(event);
}

// The face's parts from the right: the arrow, an etched line half an edge left of it, and
// the swatch, which ends twice the edge plus one further left.
QRect CColorPickerButton::SwatchRect() const {
  QRect content = rect().adjusted(3 + kEdge, 3 + kEdge, -3 - kEdge, -3 - kEdge);
  const int arrowLeft = content.right() - kEdge / 2 - 4;
  const int lineX = arrowLeft - kEdge / 2 - 2;
  content.setRight(lineX - (2 * kEdge + 1));
  return content;
}

void CColorPickerButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
  const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(3, 3, -4, -3).translated(shift);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
  const QRect swatch = SwatchRect().translated(shift);
  const QRect content = rect().adjusted(3 + kEdge, 3 + kEdge, -3 - kEdge, -3 - kEdge).translated(shift);
  const int arrowRight = content.right() - kEdge / 2;
  const int middle = content.center().y();
  const QPoint arrow[] = {{arrowRight - 4, middle - 1}, {arrowRight, middle - 1}, {arrowRight - 2, middle + 1}};
  painter.setPen(Qt::NoPen);
  painter.setBrush(isEnabled() ? palette().color(QPalette::ButtonText)
                               : palette().color(QPalette::Disabled, QPalette::ButtonText));
  painter.drawPolygon(arrow, 3);
  const int lineX = arrowRight - 4 - kEdge / 2 - 2;
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(lineX, content.top(), lineX, content.bottom());
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(lineX + 1, content.top(), lineX + 1, content.bottom());
  if (!isEnabled()) return;
  painter.setPen(Qt::black);
  painter.setBrush(ToQColor(model_.FaceColour()));
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

ColourPopup::ColourPopup(CColorPickerButton& button, ColourPicker& model)
    : QWidget(button.window(), Qt::Popup), button_(button), model_(model) {
  setObjectName("ColorPicker");
  setMouseTracking(true);
  setAttribute(Qt::WA_ShowWithoutActivating);
  const QFontMetrics metrics(font());
  int textWidth = 0, textHeight = 0;
  for (const std::string* text : {&model_.defaultText, &model_.customText}) {
    if (text->empty()) continue;
    textWidth = std::max(textWidth, metrics.horizontalAdvance(QString::fromStdString(*text)));
    textHeight = std::max(textHeight, metrics.height());
  }
  layout_ = cp::LayoutPopup(textWidth, textHeight, model_.HasDefaultEntry(),
                            model_.HasCustomEntry(), kEdge);
  setFixedSize(layout_.width, layout_.height);
}

void ColourPopup::PlaceAt(const QRect& buttonOnScreen, const QRect& screen) {
  QRect frame(buttonOnScreen.bottomLeft() + QPoint(0, 1), size());
  if (frame.right() > screen.right()) frame.moveRight(screen.right());
  if (frame.left() < screen.left()) frame.moveLeft(screen.left());
  if (frame.bottom() > screen.bottom())
    frame.moveTop(frame.top() - frame.height() - buttonOnScreen.height());
  move(frame.topLeft());
}

void ColourPopup::HoverAt(const QPoint& point) {
  model_.Hover(cp::HitTest(layout_, point.x(), point.y()));
  update();
  if (model_.trackSelection) button_.update();
}

void ColourPopup::Finish(bool choice) {
  if (finished_) return;
  finished_ = true;
  hide();
  Q_EMIT Finished(choice);
}

void ColourPopup::mouseMoveEvent(QMouseEvent* event) { HoverAt(event->position().toPoint()); }

void ColourPopup::mousePressEvent(QMouseEvent* event) {
  // The right button, or a press outside the popup, cancels.
  if (event->button() == Qt::RightButton || !rect().contains(event->position().toPoint()))
    Finish(false);
}

void ColourPopup::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  HoverAt(event->position().toPoint());
  Finish(model_.Hovered() != cp::kNoEntry);
}

void ColourPopup::keyPressEvent(QKeyEvent* event) {
  using Key = ColourPicker::Key;
  Key key;
  switch (event->key()) {
    case Qt::Key_Left: key = Key::Left; break;
    case Qt::Key_Right: key = Key::Right; break;
    case Qt::Key_Up: key = Key::Up; break;
    case Qt::Key_Down: key = Key::Down; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = Key::Enter; break;
    case Qt::Key_Space: key = Key::Space; break;
    case Qt::Key_Escape: key = Key::Escape; break;
    default: return;
  }
  const ColourPicker::KeyOutcome outcome = model_.OnKey(key);
  update();
  if (model_.trackSelection) button_.update();
  if (outcome != ColourPicker::KeyOutcome::Continue)
    Finish(outcome == ColourPicker::KeyOutcome::Choose);
}

void ColourPopup::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  Finish(false);  // closed from outside (another window took the mouse)
}

bool ColourPopup::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int index = cp::HitTest(layout_, help->pos().x(), help->pos().y());
  if (index >= 0 && !cp::kPalette[std::size_t(index)].name.empty()) {
    const std::string_view name = cp::kPalette[std::size_t(index)].name;
    QToolTip::showText(help->globalPos(), QString::fromUtf8(name.data(), qsizetype(name.size())),
                       this, ToQRect(layout_.Cell(index)));
  } else {
    QToolTip::hideText();
  }
  return true;
}

void ColourPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  qDrawShadePanel(&painter, rect(), palette(), false, kEdge / 2);
  if (model_.HasDefaultEntry()) DrawEntry(painter, cp::kDefaultEntry);
  for (int index = 0; index < cp::kColourCount; ++index) DrawEntry(painter, index);
  if (model_.HasCustomEntry()) DrawEntry(painter, cp::kCustomEntry);
}

// Hovered entries get the highlight, the chosen one the low-light; a text entry then shows
// its text, a cell its colour inside a shadow line.
void ColourPopup::DrawEntry(QPainter& painter, int index) {
  const bool text = index < 0;
  const cp::PickerRect where = index == cp::kDefaultEntry ? layout_.defaultEntry
                               : index == cp::kCustomEntry ? layout_.customEntry
                                                           : layout_.Cell(index);
  QRect area = ToQRect(where);
  const int border = text ? cp::kTextBorder : cp::kBoxBorder;
  const int margin = text ? cp::kTextMargin : cp::kBoxMargin;
  const QPalette& colours = palette();
  const QColor background = colours.color(QPalette::Window);
  const bool hovered = model_.Hovered() == index, chosen = model_.Chosen() == index;
  if (hovered || chosen) {
    if (margin) painter.fillRect(area, background);
    area.adjust(margin, margin, -margin, -margin);
    painter.fillRect(area, colours.color(QPalette::Highlight));
    area.adjust(1, 1, -1, -1);
    painter.fillRect(area, hovered ? colours.color(QPalette::Highlight)
                                   : LowLight(background, colours.color(QPalette::Highlight)));
    area.adjust(border - 1, border - 1, 1 - border, 1 - border);
  } else {
    painter.fillRect(area, background);
    area.adjust(border + margin, border + margin, -border - margin, -border - margin);
  }
  if (text) {
    painter.setPen(hovered ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::WindowText));
    const std::string& label = index == cp::kDefaultEntry ? model_.defaultText : model_.customText;
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(label));
    return;
  }
  painter.fillRect(area, colours.color(QPalette::Dark));
  painter.fillRect(area.adjusted(1, 1, -1, -1), ToQColor(cp::kPalette[std::size_t(index)].colour));
}
