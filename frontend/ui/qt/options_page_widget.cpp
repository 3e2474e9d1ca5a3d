#include "frontend/ui/qt/options_page_widget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

#include "frontend/ui/qt/colour_picker_button.h"
#include "frontend/ui/qt/dialog_units.h"

namespace {

using K = OptionControlKind;

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// The grey of the frames the options dialog draws around its lists.
const QColor kFrameGrey(128, 128, 128);

// Every page's size in dialog units.
constexpr int kPageWidth = 225, kPageHeight = 219;

// Whole numbers up to the top of the range: a number above it is refused as it is typed (a
// further digit only makes it larger); one below the bottom may still grow into the range.
class WholeNumberValidator : public QIntValidator {
 public:
  WholeNumberValidator(int lowest, int highest, QObject* parent)
      : QIntValidator(lowest, highest, parent) {}
  State validate(QString& text, int& position) const override {
    const State state = QIntValidator::validate(text, position);
    if (state == Intermediate && !text.isEmpty() && text.toLongLong() > top()) return Invalid;
    return state;
  }
};

}  // namespace

OptionsPageWidget::OptionsPageWidget(const OptionPageTable& table, const DialogUnits& units,
                                     bool chinese, QWidget* parent)
    : QWidget(parent), chinese_(chinese) {
  setObjectName(QString::number(table.dialogId));
  resize(units.Width(kPageWidth), units.Height(kPageHeight));
  QButtonGroup* group = nullptr;
  QLabel* waitingLabel = nullptr;  // a label whose mnemonic focuses the next control
  for (const OptionControlRow& row : table.controls) {
    QWidget* control = MakeControl(row, group);
    control->setGeometry(units.ToPixels(row.x, row.y, row.w, row.h));
    // A drop-down list's height includes its open list; closed it takes its natural height.
    if (row.kind == K::DropList) control->resize(control->width(), control->sizeHint().height());
    if (row.kind == K::GroupBox) control->lower();
    if (row.id != -1) {
      control->setObjectName(QString::number(row.id));
      controls_[row.id] = control;
    }
    if (waitingLabel && row.kind != K::Static && row.kind != K::GroupBox) {
      waitingLabel->setBuddy(control);
      waitingLabel = nullptr;
    }
    auto* label = qobject_cast<QLabel*>(control);
    if (label && label->text().contains('&')) waitingLabel = label;
  }
  WidenRadioButtons();
  LimitNumberFields();
  hide();
}

// A numeric edit takes whole numbers of its range alone: a key that would make anything else
// is refused where it is typed, with a beep and the range shown at the field (also its tool
// tip).
void OptionsPageWidget::LimitNumberFields() {
  for (const NumberFieldRange& range : NumberFieldRanges()) {
    auto* edit = qobject_cast<QLineEdit*>(Control(range.id));
    if (!edit) continue;
    edit->setValidator(new WholeNumberValidator(range.lowest, range.highest, edit));
    const QString hint = QString("A whole number from %1 to %2").arg(range.lowest).arg(range.highest);
    edit->setToolTip(hint);
    connect(edit, &QLineEdit::inputRejected, edit, [edit, hint] {
      QApplication::beep();
      QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), hint, edit);
    });
  }
}

// The dialog units were made for a narrower font: a radio button whose text does not fit
// grows to the right, up to the next control on its row.
void OptionsPageWidget::WidenRadioButtons() {
  for (QRadioButton* radio : findChildren<QRadioButton*>()) GrowToFit(radio);
}

// Widens control to its size hint, at most up to the next control on its row or the page's
// right edge, and keeps it between its own width and that room: a drop-down list that sizes
// itself to its items later (when they change, after the next turn of the event loop) never
// passes the page's edge.
void OptionsPageWidget::GrowToFit(QWidget* control) {
  const QRect place = control->geometry();
  int limit = width();
  for (const QWidget* other : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect there = other->geometry();
    if (other != control && !qobject_cast<const QGroupBox*>(other) && there.left() > place.left() &&
        there.top() <= place.bottom() && there.bottom() >= place.top())
      limit = std::min(limit, there.left() - 1);
  }
  const int room = std::max(place.width(), limit - place.left());
  control->setMinimumWidth(place.width());
  control->setMaximumWidth(room);
  const int wanted = std::min(control->sizeHint().width(), room);
  if (wanted > place.width()) control->resize(wanted, place.height());
}

QWidget* OptionsPageWidget::MakeControl(const OptionControlRow& row, QButtonGroup*& group) {
  const QString text = QString::fromUtf8(row.text);
  switch (row.kind) {
    case K::GroupBox: return new QGroupBox(text, this);
    case K::Static: {
      auto* label = new QLabel(text, this);
      label->setWordWrap(row.h > 10);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case K::RadioFirst:
    case K::Radio: {
      auto* radio = new QRadioButton(text, this);
      if (row.kind == K::RadioFirst || !group) group = new QButtonGroup(this);
      group->addButton(radio);
      connect(radio, &QRadioButton::clicked, this, [this, id = row.id] {
        if (page_) page_->OnCommand(id);
      });
      return radio;
    }
    case K::Edit: return new QLineEdit(this);
    case K::DropList: {
      auto* list = new QComboBox(this);
      list->setMaxVisibleItems(16);
      list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      return list;
    }
    case K::ListBox: {
      auto* list = new QListWidget(this);
      list->setFrameShape(QFrame::NoFrame);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      list->setTextElideMode(Qt::ElideMiddle);
      return list;
    }
    case K::Button:
    case K::ColourButton: {
      QPushButton* button = row.kind == K::Button ? new QPushButton(text, this)
                                                  : new CColorPickerButton(this);
      if (row.kind == K::Button)
        connect(button, &QPushButton::clicked, this, [this, id = row.id] {
          if (page_) page_->OnCommand(id);
        });
      return button;
    }
  }
  return nullptr;
}

QWidget* OptionsPageWidget::Control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

bool OptionsPageWidget::ReadText(int id, std::string& text) {
  auto* edit = qobject_cast<QLineEdit*>(Control(id));
  if (!edit) return false;
  // One line: a pasted line break must not reach the settings file.
  QString value = edit->text();
  value.replace('\r', ' ').replace('\n', ' ');
  text = value.toStdString();
  return true;
}

bool OptionsPageWidget::WriteText(int id, const std::string& text) {
  auto* edit = qobject_cast<QLineEdit*>(Control(id));
  if (!edit) return false;
  edit->setText(ToQt(text));
  edit->setCursorPosition(0);
  return true;
}

int OptionsPageWidget::ReadCheck(int id) {
  auto* button = qobject_cast<QAbstractButton*>(Control(id));
  return button && button->isChecked() ? 1 : 0;
}

void OptionsPageWidget::WriteCheck(int id, int state) {
  auto* button = qobject_cast<QAbstractButton*>(Control(id));
  if (!button) return;
  // An exclusive group keeps one button ticked; clearing the last needs it open for a moment.
  QButtonGroup* group = button->group();
  const bool exclusive = group && group->exclusive();
  if (exclusive && state == 0) group->setExclusive(false);
  button->setChecked(state == 1);
  if (exclusive && state == 0) group->setExclusive(true);
}

void OptionsPageWidget::Beep() { QApplication::beep(); }

void OptionsPageWidget::Focus(int id) {
  if (QWidget* control = Control(id)) control->setFocus();
}

void OptionsPageWidget::SetEnabled(int id, bool enabled) {
  if (QWidget* control = Control(id)) control->setEnabled(enabled);
}

void OptionsPageWidget::SetItems(int id, const std::vector<std::string>& items) {
  QStringList texts;
  for (const std::string& item : items) texts << ToQt(item);
  if (auto* combo = qobject_cast<QComboBox*>(Control(id))) {
    combo->clear();
    combo->addItems(texts);
    combo->setCurrentIndex(-1);
    GrowToFit(combo);
  } else if (auto* list = qobject_cast<QListWidget*>(Control(id))) {
    list->clear();
    list->addItems(texts);
    for (int row = 0; row < list->count(); ++row) list->item(row)->setToolTip(texts[row]);
  }
}

void OptionsPageWidget::SetSelection(int id, int index) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(id))) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  } else if (auto* list = qobject_cast<QListWidget*>(Control(id))) {
    list->clearSelection();
    if (index >= 0 && index < list->count()) list->setCurrentRow(index);
  }
}

int OptionsPageWidget::Selection(int id) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(id))) return combo->currentIndex();
  if (auto* list = qobject_cast<QListWidget*>(Control(id))) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
  }
  return -1;
}

uint32_t OptionsPageWidget::ReadColour(int id) {
  auto* button = qobject_cast<CColorPickerButton*>(Control(id));
  return button ? button->Colour() : 0;
}

void OptionsPageWidget::WriteColour(int id, uint32_t colour) {
  if (auto* button = qobject_cast<CColorPickerButton*>(Control(id))) button->SetColour(colour);
}

void OptionsPageWidget::SetDefaultColourText(int id, const std::string& text) {
  if (auto* button = qobject_cast<CColorPickerButton*>(Control(id))) button->Model().defaultText = text;
}

// Each list gets a grey frame one pixel outside it and white inside; Chinese-language systems
// draw the frame two pixels further up and left at the top and left edges.
void OptionsPageWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (const QListWidget* list : findChildren<QListWidget*>()) {
    QRect frame = list->geometry().adjusted(-1, -1, 1, 1);
    if (chinese_) frame.adjust(-2, -2, 0, 0);
    painter.fillRect(frame.adjusted(1, 1, -1, -1), Qt::white);
    painter.setPen(kFrameGrey);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
  }
}
