/*
 * Builds the options dialog as a fixed-size window and wires it to its presenter. A row change in
 * the catalogue goes to the presenter, which works back on the dialog through the OptionsSheetView
 * overrides; OK runs the presenter's OnOk before the dialog closes. One index, counted from 0,
 * ties together a page's table, widget and model and the number given to ShowPage. The page
 * widgets belong to the dialog as Qt children and hold raw pointers to models that the presenter
 * owns.
 */
#include "frontend/ui/qt/options_sheet.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "frontend/ui/options_ids.h"
#include "frontend/ui/options_texts.h"
#include "frontend/ui/qt/dialog_units.h"
#include "frontend/ui/qt/options_page_widget.h"

namespace id = options_id;

namespace {

const QColor kFrameGrey(128, 128, 128);
constexpr int kCatalogueItemHeight = 16;

}  // namespace

OptionsSheet::OptionsSheet(CConverterSettings& settings, DialogServices& services, bool chinese,
                           QWidget* parent)
    : QDialog(parent), chinese_(chinese) {
  setObjectName(QString::number(id::kSheetDialog));
  setWindowTitle(QString::fromUtf8(options_text::kCaption.data(), qsizetype(options_text::kCaption.size())));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  const DialogUnits units(font());
  // Sizes are in dialog units converted with the dialog's own font, so the layout grows and
  // shrinks with that font.
  setFixedSize(units.Width(342), units.Height(274));

  auto* title = new QLabel("Options catalog:", this);
  title->setGeometry(units.ToPixels(6, 6, 65, 8));
  catalogue_ = new QListWidget(this);
  catalogue_->setObjectName(QString::number(id::kCatalogue));
  catalogue_->setFrameShape(QFrame::NoFrame);
  catalogue_->setUniformItemSizes(true);
  catalogue_->setGeometry(units.ToPixels(6, 19, 95, 219));
  const QRect pageArea = units.ToPixels(109, 19, 225, 219);
  auto* separator = new QFrame(this);
  separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  separator->setGeometry(units.ToPixels(5, 247, 331, 1).adjusted(0, -1, 0, 1));
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName(QString::number(id::kOk));
  ok->setDefault(true);
  ok->setGeometry(units.ToPixels(230, 254, 50, 14));
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName(QString::number(id::kCancel));
  cancel->setGeometry(units.ToPixels(286, 254, 50, 14));
  // OK goes through the accept override and so through OnOk; Cancel goes straight to
  // QDialog::reject, without a call to the presenter.
  connect(ok, &QPushButton::clicked, this, &OptionsSheet::accept);
  connect(cancel, &QPushButton::clicked, this, &OptionsSheet::reject);

  for (std::size_t index = 0; index < pages_.size(); ++index) {
    pages_[index] = new OptionsPageWidget(OptionPageTables()[index], units, chinese, this);
    pages_[index]->setGeometry(pageArea);
  }
  // The pages are listed one by one, so this list has to change together with kOptionsPageCount.
  auto models = MakeOptionsPages(
      {*pages_[0], *pages_[1], *pages_[2], *pages_[3], *pages_[4]}, settings, services, chinese);
  // The raw pointers are taken before models is moved from; the move passes on ownership and
  // leaves the page objects where they are.
  for (std::size_t index = 0; index < pages_.size(); ++index) pages_[index]->SetPage(models[index].get());
  presenter_ = std::make_unique<OptionsSheetPresenter>(static_cast<OptionsSheetView&>(*this),
                                                      std::move(models));
  // Every change of the catalogue is a command; the first comes from selecting entry 0.
  connect(catalogue_, &QListWidget::currentRowChanged, this, [this] { presenter_->OnCatalogueCommand(); });
  // Has to follow both the creation of presenter_ and the connect: a row change raised in here
  // runs the lambda, which dereferences presenter_.
  presenter_->InitDialog();
  CentreOverOwner();
}

OptionsSheet::~OptionsSheet() {
  // presenter_ is destroyed with the members, before the base class deletes the child widgets, so
  // the pages must drop their pointers first.
  for (OptionsPageWidget* page : pages_) page->SetPage(nullptr);
}

void OptionsSheet::accept() {
  presenter_->OnOk();
  QDialog::accept();
}

void OptionsSheet::SetCatalogue(const std::array<std::string_view, kOptionsPageCount>& texts,
                                int selected) {
  catalogue_->clear();
  for (const std::string_view text : texts) {
    auto* item = new QListWidgetItem(QString::fromUtf8(text.data(), qsizetype(text.size())));
    item->setSizeHint(QSize(0, kCatalogueItemHeight));
    catalogue_->addItem(item);
  }
  // A freshly filled list has current row -1, so selecting even row 0 is a change and emits
  // currentRowChanged.
  catalogue_->setCurrentRow(selected);
}

int OptionsSheet::CatalogueSelection() { return catalogue_->currentRow(); }

void OptionsSheet::ShowPage(int index) {
  // With index 2, page 2 is shown and the others are hidden; an index outside the array hides them
  // all.
  for (std::size_t page = 0; page < pages_.size(); ++page)
    pages_[page]->setVisible(int(page) == index);
}

// The first control of the shown page that takes the focus gets it.
void OptionsSheet::FocusPageControls() {
  for (OptionsPageWidget* page : pages_) {
    // isVisible also needs the dialog itself to be on screen, so a call before it is shown moves
    // no focus.
    if (!page->isVisible()) continue;
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
        child->setFocus(Qt::TabFocusReason);
        return;
      }
    }
  }
}

// Centred over a visible owner, else over the screen's work area.
void OptionsSheet::CentreOverOwner() {
  const QWidget* owner = parentWidget();
  QRect area;
  if (owner && owner->isVisible() && !owner->isMinimized()) area = owner->frameGeometry();
  else if (const QScreen* display = screen()) area = display->availableGeometry();
  else return;
  // size() leaves out the dialog's title bar. For an area at (100, 100) of 800 x 600 the centre is
  // (499, 399), and a 500 x 400 dialog lands at (250, 200).
  QRect frame(QPoint(), size());
  frame.moveCenter(area.center());
  move(frame.topLeft());
}

// A grey line around the dialog and around the catalogue (Chinese-language systems: no line
// around the dialog, and the catalogue's drawn two pixels up and left at its top and left).
void OptionsSheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(kFrameGrey);
  if (!chinese_) painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // The line must lie outside the list, which would paint over it. A list at (10, 30) of 100 x 200
  // gives a frame at (9, 29) of 102 x 202; drawRect's outline is a pixel larger than its
  // rectangle, hence the -1 when drawing.
  QRect frame = catalogue_->geometry().adjusted(-1, -1, 1, 1);
  if (chinese_) frame.adjust(-2, -2, 0, 0);
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
}

bool RunOptionsSheet(CConverterSettings& settings, DialogServices& services, bool chinese,
                     QWidget* parent) {
  OptionsSheet sheet(settings, services, chinese, parent);
  return sheet.exec() == QDialog::Accepted;
}
