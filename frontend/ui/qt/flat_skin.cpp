#include "frontend/ui/qt/flat_skin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>

#include "frontend/ui/qt/flat_skin_recipes.h"

namespace fs = flat_skin;

namespace {

// Dynamic properties: a widget's own on/off choice, and whether the mouse is over it.
constexpr char kOnProperty[] = "mirevalFlatSkin";
constexpr char kHotProperty[] = "mirevalFlatHot";

bool Hot(const QWidget* widget) { return widget->property(kHotProperty).toBool(); }

class FlatSkinStyle : public QProxyStyle {
 public:
  FlatSkinStyle() : QProxyStyle(QApplication::style()->name()) {}

  bool on = false;  // the application-wide switch

  // Whether widget, of kind, is painted flat.
  bool Paints(const QWidget* widget, FlatKind kind) const;
  int ComboButtonWidth() const { return baseStyle()->pixelMetric(PM_ScrollBarExtent); }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl part, const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void polish(QWidget* widget) override;
  void unpolish(QWidget* widget) override;
  using QProxyStyle::polish;
  using QProxyStyle::unpolish;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DrawPushButton(const QStyleOptionButton& option, QPainter& painter, const QWidget* widget) const;
  void DrawBoxButton(const QStyleOptionButton& option, QPainter& painter, const QWidget* widget) const;
  int TextFlags(const QStyleOption* option, const QWidget* widget) const;
};

FlatSkinStyle* InstalledStyle() { return dynamic_cast<FlatSkinStyle*>(QApplication::style()); }

// The style, put in as the application's style on first use (switched off).
FlatSkinStyle& Style() {
  if (FlatSkinStyle* style = InstalledStyle()) return *style;
  auto* style = new FlatSkinStyle;
  QApplication::setStyle(style);
  return *style;
}

fs::Palette Colours(const QStyleOption& option) {
  return {option.palette.color(QPalette::Active, QPalette::Button).rgb() & 0xFFFFFF,
          option.palette.color(QPalette::Active, QPalette::Base).rgb() & 0xFFFFFF};
}

// The state bits of a control from its style option and the hot tracking.
unsigned StateOf(const QStyleOption& option, const QWidget* widget) {
  const QStyle::State s = option.state;
  unsigned state = 0;
  if (!(s & QStyle::State_Enabled)) state |= fs::kDisabled;
  if (s & QStyle::State_Sunken) state |= fs::kPressed;
  if (widget && Hot(widget) && widget->isEnabled()) state |= fs::kHot;
  if (s & QStyle::State_HasFocus) state |= fs::kFocused;
  if (s & QStyle::State_On) state |= fs::kChecked;
  if (s & QStyle::State_NoChange) state |= fs::kIndeterminate;
  if (s & QStyle::State_ReadOnly) state |= fs::kReadOnly;
  if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option))
    if (button->features & QStyleOptionButton::DefaultButton) state |= fs::kDefault;
  return state;
}

bool FlatSkinStyle::Paints(const QWidget* widget, FlatKind kind) const {
  if (!widget || kind == FlatKind::None || FlatKindOf(widget) != kind) return false;
  const QVariant own = widget->property(kOnProperty);
  if (!(own.isValid() ? own.toBool() : on)) return false;
  switch (kind) {
    case FlatKind::CheckBox:
    case FlatKind::RadioButton: return fs::BoxFits(widget->size());
    case FlatKind::ComboBox: return fs::ComboBoxFits(widget->size(), ComboButtonWidth());
    default: return fs::PushButtonFits(widget->size());
  }
}

int FlatSkinStyle::TextFlags(const QStyleOption* option, const QWidget* widget) const {
  const bool mnemonics = styleHint(SH_UnderlineShortcut, option, widget);
  return Qt::TextSingleLine | (mnemonics ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
}

void FlatSkinStyle::DrawPushButton(const QStyleOptionButton& option, QPainter& painter,
                                   const QWidget* widget) const {
  const unsigned state = StateOf(option, widget);
  painter.save();
  painter.translate(option.rect.topLeft());
  fs::PaintPushButton(painter, option.rect.size(), state, Colours(option));
  painter.setPen(fs::Rgb(fs::PushButtonTextColour(state)));
  painter.drawText(fs::PushButtonTextRect(option.rect.size(), state),
                   Qt::AlignCenter | TextFlags(&option, widget), option.text);
  painter.restore();
}

// The box, then the text from 18 pixels in, its top at the box's top as far as it fits.
void FlatSkinStyle::DrawBoxButton(const QStyleOptionButton& option, QPainter& painter,
                                  const QWidget* widget) const {
  const unsigned state = StateOf(option, widget);
  const QSize size = option.rect.size();
  painter.save();
  painter.translate(option.rect.topLeft());
  fs::PaintBox(painter, size, state, Colours(option));
  if (!option.text.isEmpty()) {
    const QFontMetrics metrics = option.fontMetrics;
    const int flags = TextFlags(&option, widget);
    const int width = metrics.size(flags, option.text).width(), height = metrics.height() + 1;
    const int top = std::max(0, std::min(fs::BoxRect(size).top(), size.height() - height));
    const QRect text(fs::kBoxTextLeft, top, width, height);
    painter.setPen(option.palette.color(state & fs::kDisabled ? QPalette::Disabled : QPalette::Active,
                                        QPalette::ButtonText));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | flags, option.text);
    if (state & fs::kFocused) fs::DottedFrame(painter, text.adjusted(-1, -1, 1, 1));
  }
  painter.restore();
}

void FlatSkinStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  if (button && element == CE_PushButton && Paints(widget, FlatKind::PushButton))
    return DrawPushButton(*button, *painter, widget);
  if (button && ((element == CE_CheckBox && Paints(widget, FlatKind::CheckBox)) ||
                 (element == CE_RadioButton && Paints(widget, FlatKind::RadioButton))))
    return DrawBoxButton(*button, *painter, widget);
  QProxyStyle::drawControl(element, option, painter, widget);
}

// The edit's own panel, then the flat frame over its border.
void FlatSkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
  if (element != PE_PanelLineEdit || !frame || frame->lineWidth <= 0 ||
      !Paints(widget, FlatKind::Edit))
    return;
  painter->save();
  painter->translate(option->rect.topLeft());
  fs::PaintEditFrame(*painter, option->rect.size(), StateOf(*option, widget), Colours(*option), 1);
  painter->restore();
}

// The plain combo box (its text stays), then the flat frame, button and arrow over it.
void FlatSkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (control != CC_ComboBox || !Paints(widget, FlatKind::ComboBox)) return;
  unsigned state = StateOf(*option, widget);
  if (state & fs::kChecked) state |= fs::kPressed;  // the list is open
  painter->save();
  painter->translate(option->rect.topLeft());
  fs::PaintComboBox(*painter, option->rect.size(), ComboButtonWidth(), state, Colours(*option));
  painter->restore();
}

// A flat combo box's arrow is its button; its text ends before the button.
QRect FlatSkinStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                    SubControl part, const QWidget* widget) const {
  QRect area = QProxyStyle::subControlRect(control, option, part, widget);
  if (control != CC_ComboBox || !Paints(widget, FlatKind::ComboBox)) return area;
  const QRect button =
      fs::ComboButtonRect(option->rect.size(), ComboButtonWidth()).translated(option->rect.topLeft());
  if (part == SC_ComboBoxArrow) return button;
  if (part == SC_ComboBoxEditField) area.setRight(std::min(area.right(), button.left() - 2));
  return area;
}

// A flat combo box's button may be wider than the plain arrow: it grows by the difference.
QSize FlatSkinStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& size, const QWidget* widget) const {
  QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
  const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
  if (type != CT_ComboBox || !combo || !Paints(widget, FlatKind::ComboBox)) return result;
  const int plainArrow = QProxyStyle::subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget).width();
  return result + QSize(std::max(0, ComboButtonWidth() + 2 - plainArrow), 0);
}

void FlatSkinStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  if (FlatKindOf(widget) == FlatKind::None) return;
  widget->setAttribute(Qt::WA_Hover);
  widget->installEventFilter(this);
}

void FlatSkinStyle::unpolish(QWidget* widget) {
  widget->removeEventFilter(this);
  QProxyStyle::unpolish(widget);
}

// Hot tracking: the mouse over a control makes it hot unless the left button is held (so
// dragging onto a control does not light it); leaving it ends that.
bool FlatSkinStyle::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::Enter: {
      Qt::MouseButtons held = QGuiApplication::mouseButtons();
      if (event->type() == QEvent::MouseMove) held |= static_cast<QMouseEvent*>(event)->buttons();
      if (Hot(widget) || (held & Qt::LeftButton)) break;
      widget->setProperty(kHotProperty, true);
      widget->update();
      break;
    }
    case QEvent::HoverLeave:
    case QEvent::Leave:
      if (!Hot(widget)) break;
      widget->setProperty(kHotProperty, false);
      widget->update();
      break;
    default: break;
  }
  return false;
}

void RepaintAll() {
  for (QWidget* widget : QApplication::allWidgets()) {
    widget->updateGeometry();
    widget->update();
  }
}

}  // namespace

FlatKind FlatKindOf(const QWidget* widget) {
  if (!widget) return FlatKind::None;
  const QMetaObject* type = widget->metaObject();
  // Push buttons of derived classes paint themselves (the colour picker button).
  if (type == &QPushButton::staticMetaObject) return FlatKind::PushButton;
  if (qobject_cast<const QCheckBox*>(widget)) return FlatKind::CheckBox;
  if (qobject_cast<const QRadioButton*>(widget)) return FlatKind::RadioButton;
  if (qobject_cast<const QLineEdit*>(widget)) return FlatKind::Edit;
  if (qobject_cast<const QComboBox*>(widget) && !widget->property(kSimpleComboProperty).toBool())
    return FlatKind::ComboBox;
  return FlatKind::None;
}

bool EnableFlatSkin(QWidget* widget, bool on) {
  FlatSkinStyle& style = Style();
  if (widget) {
    widget->setProperty(kOnProperty, on);
    widget->updateGeometry();
    widget->update();
    return false;
  }
  if (on && style.on) return false;
  style.on = on;
  for (QWidget* each : QApplication::allWidgets()) each->setProperty(kOnProperty, QVariant());
  RepaintAll();
  return on;
}

bool FlatSkinPaints(const QWidget* widget) {
  const FlatSkinStyle* style = InstalledStyle();
  return style && style->Paints(widget, FlatKindOf(widget));
}

void StartFlatSkin(bool chinese) {
  if (!chinese) EnableFlatSkin(nullptr, true);
}
