#include "frontend/ui/qt/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

#include "frontend/ui/dialog_ids.h"
#include "frontend/ui/dialog_texts.h"
#include "frontend/ui/qt/about_box.h"
#include "frontend/ui/qt/dialog_units.h"
#include "frontend/ui/qt/resources.h"
#include "frontend/ui/qt/file_list_model.h"
#include "frontend/ui/qt/link_label.h"
#include "frontend/ui/qt/path_delegate.h"
#include "frontend/ui/qt/qt_dialog_services.h"
#include "frontend/ui/run_summary.h"

namespace id = dialog_id;

namespace {

enum class Kind { Button, Check, Label };

// How a control follows a window size other than the dialog's. Sideways it keeps its place,
// moves with the right edge or grows with it. Downwards it keeps its place in the banner,
// moves with the banner's bottom (which rises on a screen too short for the dialog), moves
// with the list's bottom, or is the list, which spans from one to the other.
enum Follow : unsigned {
  kStay = 0,
  kMoveRight = 1,
  kGrowWide = 2,
  kBelowBanner = 4,
  kBelowList = 8,
  kListHeight = 16,
};

// The dialog's buttons, check boxes and labels: id, kind, text, x, y, w, h in dialog units,
// and how each follows the window's size.
struct ControlRow {
  int id;
  Kind kind;
  const char* text;
  int x, y, w, h;
  unsigned follow;
};

constexpr unsigned kRightColumn = kMoveRight | kBelowBanner;
constexpr unsigned kBottomLeft = kBelowList;
constexpr unsigned kBottomRight = kMoveRight | kBelowList;

constexpr ControlRow kControls[] = {
    {id::kAddFiles, Kind::Button, "&Add Files...", 269, 70, 81, 14, kRightColumn},
    {id::kAddFolder, Kind::Button, "Add a Fo&lder...", 269, 85, 81, 14, kRightColumn},
    {id::kAddDwgFolder, Kind::Button, "Add a Folder (*.&dwg)", 269, 100, 81, 14, kRightColumn},
    {id::kAddDxfFolder, Kind::Button, "Add a Folder (*.d&xf)", 269, 115, 81, 14, kRightColumn},
    {id::kIncludeSubdirs, Kind::Check, "I&nclude subdirectories", 269, 131, 87, 10, kRightColumn},
    {id::kRemoveSelected, Kind::Button, "Re&move Selected", 269, 161, 81, 14, kBottomRight},
    {id::kRemoveAll, Kind::Button, "Remo&ve All", 269, 176, 81, 14, kBottomRight},
    {-1, Kind::Label, "Output Format:", 13, 210, 56, 8, kBottomLeft},
    {id::kPdfFormat, Kind::Check, "PDF", 71, 210, 28, 10, kBottomLeft},
    {id::kOutputLabel, Kind::Label, "Output Folder:", 13, 226, 56, 8, kBottomLeft},
    {id::kBrowse, Kind::Button, "&Browser...", 220, 224, 45, 14, kBottomRight},
    {id::kOptions, Kind::Button, "&Options", 284, 205, 50, 34, kBottomRight},
    {id::kHelp, Kind::Button, "&Help...", 7, 248, 44, 14, kBottomLeft},
    {id::kAbout, Kind::Button, "Abo&ut...", 55, 248, 44, 14, kBottomLeft},
    {id::kConvertNow, Kind::Button, "&Convert Now", 193, 248, 60, 14, kBottomRight},
    {id::kStop, Kind::Button, "&Stop", 257, 248, 44, 14, kBottomRight},
    {id::kExit, Kind::Button, "&Exit", 306, 248, 44, 14, kBottomRight},
};

// The dialog's size and the banner's height in dialog units; the room between the check box
// and Remove Selected that the list may give up on a short screen.
constexpr int kDialogWidth = 357, kDialogHeight = 290, kBannerHeight = 45;
constexpr int kRightColumnSlack = 161 - 141 - 2;

// r placed for a window dx wider and dy taller than the dialog, of which the banner gives up
// bannerShift (0 or less) and the list takes the rest.
QRect Reposition(QRect r, unsigned follow, int dx, int dy, int bannerShift) {
  if (follow & kMoveRight) r.translate(dx, 0);
  if (follow & kGrowWide) r.setWidth(r.width() + dx);
  if (follow & (kBelowBanner | kListHeight)) r.translate(0, bannerShift);
  if (follow & kBelowList) r.translate(0, dy);
  if (follow & kListHeight) r.setHeight(r.height() + dy - bannerShift);
  return r;
}

QWidget* MakeControl(const ControlRow& row, QWidget* parent) {
  const QString text = QString::fromUtf8(row.text);
  switch (row.kind) {
    case Kind::Button: return new QPushButton(text, parent);
    case Kind::Check: return new QCheckBox(text, parent);
    case Kind::Label: return new QLabel(text, parent);
  }
  return nullptr;
}

// The local files and folders of a drop, in order.
std::vector<std::string> LocalNames(const QMimeData* data) {
  std::vector<std::string> names;
  if (!data) return names;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
  return names;
}

bool HasLocalFiles(const QMimeData* data) { return !LocalNames(data).empty(); }

}  // namespace

MainWindow::MainWindow(const MainWindowParts& parts, QWidget* parent) : QWidget(parent) {
  LoadMirevalResources();
  setObjectName("129");
  setWindowTitle("Mireval");
  setWindowIcon(QIcon(":/mireval/icon.png"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  const DialogUnits units(font());
  designed_ = QSize(units.Width(kDialogWidth), units.Height(kDialogHeight));
  shrinkable_ = units.Height(kBannerHeight) + units.Height(kRightColumnSlack);
  resize(designed_);
  worker_ = std::make_unique<ConversionWorker>(parts.source, parts.kit,
                                               static_cast<WorkerEvents&>(*this), parts.chinese);
  presenter_ = std::make_unique<MainDialogPresenter>(MainDialogParts{
      *this, parts.services, parts.settings, *worker_, parts.chinese});
  BuildControls(units);
  BuildList(units);
  ConnectCommands();
  FitToScreen();
  presenter_->InitDialog();
}

void MainWindow::FitToScreen() {
  if (const QScreen* display = screen()) FitInto(display->availableGeometry());
}

// The window frame's margins: the window system's once it has told them, else a guess of a
// title bar and borders.
QMargins MainWindow::FrameMargins() const {
  const QWindow* window = windowHandle();
  if (window && isVisible() && !window->frameMargins().isNull()) return window->frameMargins();
  const int border = 4;
  return QMargins(border, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + border,
                  border, border);
}

void MainWindow::FitInto(const QRect& area) {
  fittedFrame_ = FrameMargins();
  const QSize room = area.marginsRemoved(fittedFrame_).size();
  const int least = designed_.height() - shrinkable_;
  const QSize fitted(std::min(designed_.width(), room.width()),
                     std::clamp(room.height(), least, designed_.height()));
  setMinimumSize(fitted);
  const auto within = [](int wanted, int low, int high) {
    return std::clamp(wanted, low, std::max(low, high));
  };
  resize(within(std::max(width(), designed_.width()), fitted.width(), room.width()),
         within(std::max(height(), designed_.height()), fitted.height(), room.height()));
  // Centred on the area, and kept inside it.
  QRect frame(QPoint(), size().grownBy(fittedFrame_));
  frame.moveCenter(area.center());
  frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
  frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
  move(frame.topLeft());
}

MainWindow::~MainWindow() {
  // Waits for the current drawing: the worker uses the list's paths and reports to this
  // window until then. Its last reports are dropped with the window.
  worker_->RequestStop();
  worker_->Join();
  // The list's model reads the presenter's rows, which go before the child widgets do.
  list_->setModel(nullptr);
}

void MainWindow::Place(QWidget* widget, const DialogUnits& units, const QRect& rect,
                       unsigned follow) {
  const QRect pixels = units.ToPixels(rect.x(), rect.y(), rect.width(), rect.height());
  placements_.push_back({widget, pixels, follow});
}

void MainWindow::BuildControls(const DialogUnits& units) {
  banner_ = new QLabel(this);
  bannerPicture_ = QPixmap(":/mireval/banner.png");
  banner_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The banner's placement comes first: Relayout and ShowBanner find it there.
  Place(banner_, units, {0, 0, kDialogWidth, kBannerHeight}, kGrowWide);
  auto* hint = new QLabel(QString::fromUtf8(dialog_text::kListHint.data()), this);
  hint->setWordWrap(true);
  Place(hint, units, {7, 46, 343, 23}, kGrowWide | kBelowBanner);
  auto* options = new QGroupBox("Options", this);
  Place(options, units, {7, 197, 343, 45}, kGrowWide | kBelowList);
  options->lower();
  for (const ControlRow& row : kControls) {
    QWidget* control = MakeControl(row, this);
    Place(control, units, {row.x, row.y, row.w, row.h}, row.follow);
    if (row.id != -1) {
      control->setObjectName(QString::number(row.id));
      controls_[row.id] = control;
    }
  }
  Control(id::kPdfFormat)->setEnabled(false);
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id::kOutputPath));
  Place(edit, units, {71, 224, 145, 13}, kGrowWide | kBelowList);
  controls_[id::kOutputPath] = edit;
  auto* home = new LinkLabel(about_link::kHomePageText, about_link::kHomePage, OpenWithDesktop, this);
  home->setObjectName(QString::number(id::kHomePage));
  home->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Place(home, units, {278, 267, 69, 8}, kBottomRight);
  controls_[id::kHomePage] = home;
  statusLine_ = new QLabel(this);
  statusLine_->setObjectName(QString::number(id::kStatusLine));
  statusLine_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Place(statusLine_, units, {0, 280, 270, 10}, kGrowWide | kBelowList);
  controls_[id::kStatusLine] = statusLine_;
  progress_ = new QProgressBar(this);
  progress_->setObjectName("progress");
  progress_->setTextVisible(false);
  progress_->hide();  // until a run starts
  Place(progress_, units, {270, 280, 87, 10}, kBottomRight);
}

void MainWindow::BuildList(const DialogUnits& units) {
  model_ = new FileListModel(presenter_->List(), this);
  list_ = new QTreeView(this);
  list_->setObjectName(QString::number(id::kFileList));
  list_->setModel(model_);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setItemDelegate(new PathDelegate(list_));
  list_->header()->setSectionsClickable(false);
  list_->header()->setStretchLastSection(false);
  Place(list_, units, {7, 70, 258, 120}, kGrowWide | kListHeight);
  // The status column shows its longest state whole.
  int statusWidth = 70;
  for (RowState state : {RowState::CompletedWithWarnings, RowState::NotConverted}) {
    const std::string_view text = RowStateText(state);
    const QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    statusWidth = std::max(statusWidth, list_->fontMetrics().horizontalAdvance(shown) + 16);
  }
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->resizeSection(1, statusWidth);
  list_->setAcceptDrops(true);
  list_->viewport()->setAcceptDrops(true);
  list_->viewport()->installEventFilter(this);
  controls_[id::kFileList] = list_;
  // A row's details: a double click or Enter shows them, the row's menu shows or copies them.
  connect(list_, &QTreeView::activated, this,
          [this](const QModelIndex& index) {
            presenter_->OnShowDetails(std::size_t(index.row()));
          });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, &MainWindow::ShowRowMenu);
  auto* copy = new QShortcut(QKeySequence::Copy, list_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(copy, &QShortcut::activated, this, &MainWindow::CopySelectedRows);
  auto* remove = new QShortcut(QKeySequence::Delete, list_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(remove, &QShortcut::activated, this, [this] { presenter_->OnRemoveSelected(); });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (syncingSelection_) return;
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
      rows.push_back(static_cast<std::size_t>(index.row()));
    presenter_->OnSelectionChanged(rows);
  });
}

void MainWindow::ConnectCommands() {
  MainDialogPresenter* p = presenter_.get();
  const std::pair<int, std::function<void()>> commands[] = {
      {id::kAddFiles, [p] { p->OnAddFiles(); }},
      {id::kAddFolder, [p] { p->OnAddFolder(id::kAddFolder); }},
      {id::kAddDwgFolder, [p] { p->OnAddFolder(id::kAddDwgFolder); }},
      {id::kAddDxfFolder, [p] { p->OnAddFolder(id::kAddDxfFolder); }},
      {id::kRemoveSelected, [p] { p->OnRemoveSelected(); }},
      {id::kRemoveAll, [p] { p->OnRemoveAll(); }},
      {id::kBrowse, [p] { p->OnBrowse(); }},
      {id::kHelp, [p] { p->OnHelp(); }},
      {id::kAbout, [p] { p->OnAbout(); }},
      {id::kConvertNow, [p] { p->OnConvertNow(); }},
      {id::kStop, [p] { p->OnStop(); }},
      {id::kExit, [this] { close(); }},
      {id::kOptions, [p] { p->OnOptions(); }},
  };
  for (const auto& [control, command] : commands)
    connect(static_cast<QPushButton*>(Control(control)), &QPushButton::clicked, this, command);
  connect(static_cast<QCheckBox*>(Control(id::kIncludeSubdirs)), &QCheckBox::clicked, this,
          [p] { p->OnIncludeSubdirs(); });
}

QWidget* MainWindow::Control(int controlId) const {
  const auto found = controls_.find(controlId);
  return found == controls_.end() ? nullptr : found->second;
}

void MainWindow::Raise() {
  showNormal();
  raise();
  activateWindow();
}

// The window's controls where the dialog places them, moved and stretched for its size.
void MainWindow::Relayout() {
  const int dx = width() - designed_.width(), dy = height() - designed_.height();
  const int bannerHeight = placements_.front().designed.height();
  const int bannerShift = std::clamp(dy, -bannerHeight, 0);
  for (const Placement& place : placements_) {
    QRect rect = Reposition(place.designed, place.follow, dx, dy, bannerShift);
    if (place.widget == statusLine_ && progress_->isHidden()) rect.setRight(width() - 1);
    place.widget->setGeometry(rect);
  }
  ShowBanner(bannerHeight + bannerShift);
  ShowStatusLine();
}

// The status line's text elided in the middle, so that a long path keeps its drawing's name;
// the whole text is the label's tool tip when it does not fit.
void MainWindow::ShowStatusLine() {
  if (!statusLine_) return;
  const int room = statusLine_->contentsRect().width() - 2 * statusLine_->margin();
  const QString shown = statusLine_->fontMetrics().elidedText(statusText_, Qt::ElideMiddle, room);
  statusLine_->setText(shown);
  statusLine_->setToolTip(shown == statusText_ ? QString() : statusText_);
}

// The banner's picture at height (less than the dialog's on a short screen), its ratio kept,
// its right-hand edge drawn on to the window's width.
void MainWindow::ShowBanner(int height) {
  banner_->setVisible(height > 0);
  if (height <= 0) return;
  const QRect place = banner_->geometry();
  banner_->setGeometry(place.x(), place.y(), place.width(), height);
  const QRect designed = placements_.front().designed;
  const int pictureWidth = std::min(place.width(), designed.width() * height / designed.height());
  const qreal ratio = devicePixelRatioF();
  QPixmap banner(QSize(place.width(), height) * ratio);
  banner.setDevicePixelRatio(ratio);
  QPainter painter(&banner);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(QRect(0, 0, pictureWidth, height), bannerPicture_);
  const QRect edge(bannerPicture_.width() - 1, 0, 1, bannerPicture_.height());
  painter.drawPixmap(QRect(pictureWidth, 0, place.width() - pictureWidth, height), bannerPicture_,
                     edge);
  painter.end();
  banner_->setPixmap(banner);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

// Once shown, the window system tells the frame's real margins (on some systems a little
// later): the window is fitted again with them.
void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (QWindow* window = windowHandle())
    connect(window, &QWindow::screenChanged, this, &MainWindow::FitToScreen, Qt::UniqueConnection);
  QTimer::singleShot(0, this, [this] {
    if (FrameMargins() != fittedFrame_) FitToScreen();
  });
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (isVisible() && FrameMargins() != fittedFrame_) FitToScreen();
}

void MainWindow::ShowRowMenu(const QPoint& at) {
  const QModelIndex index = list_->indexAt(at);
  if (!index.isValid()) return;
  QMenu menu(this);
  menu.addAction("&Details...", this, [this, row = std::size_t(index.row())] {
    presenter_->OnShowDetails(row);
  });
  menu.addAction("&Copy", this, &MainWindow::CopySelectedRows);
  menu.exec(list_->viewport()->mapToGlobal(at));
}

// The selected rows' details to the clipboard, a blank line between two rows.
void MainWindow::CopySelectedRows() {
  QStringList rows;
  const CFileListView& list = presenter_->List();
  for (std::size_t row = 0; row < list.RowCount(); ++row)
    if (list.Row(row).selected) rows << QString::fromStdString(RowDetailsText(list.Row(row)));
  if (!rows.isEmpty()) QGuiApplication::clipboard()->setText(rows.join("\n\n") + "\n");
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (presenter_->OnClose())
    event->accept();
  else
    event->ignore();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (HasLocalFiles(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) { TakeDrop(event); }

void MainWindow::TakeDrop(QDropEvent* event) {
  event->acceptProposedAction();
  presenter_->OnDrop(LocalNames(event->mimeData()));
}

// The list takes drops at all times and hands them to the dialog.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != list_->viewport()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (HasLocalFiles(drag->mimeData())) drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop:
      TakeDrop(static_cast<QDropEvent*>(event));
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

bool MainWindow::ReadText(int controlId, std::string& text) {
  QWidget* control = Control(controlId);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) text = edit->text().toStdString();
  else if (control == statusLine_) text = statusText_.toStdString();
  else if (auto* label = qobject_cast<QLabel*>(control)) text = label->text().toStdString();
  else return false;
  return true;
}

bool MainWindow::WriteText(int controlId, const std::string& text) {
  QWidget* control = Control(controlId);
  const QString value = QString::fromStdString(text);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(value);
  else if (control == statusLine_) {
    statusText_ = value;
    ShowStatusLine();
  } else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(value);
  else return false;
  return true;
}

int MainWindow::ReadCheck(int controlId) {
  auto* box = qobject_cast<QCheckBox*>(Control(controlId));
  if (!box) return 0;
  switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}

void MainWindow::WriteCheck(int controlId, int state) {
  auto* box = qobject_cast<QCheckBox*>(Control(controlId));
  if (!box) return;
  box->setTristate(state == 2);
  box->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void MainWindow::Beep() { QApplication::beep(); }

void MainWindow::Focus(int controlId) {
  if (QWidget* control = Control(controlId)) control->setFocus();
}

void MainWindow::SetEnabled(int controlId, bool enabled) {
  if (QWidget* control = Control(controlId)) control->setEnabled(enabled);
}

void MainWindow::ListChanged() {
  model_->Reload();
  SyncSelection();
}

// Shows the presenter's selection in the list.
void MainWindow::SyncSelection() {
  syncingSelection_ = true;
  QItemSelection selection;
  const CFileListView& rows = presenter_->List();
  for (std::size_t row = 0; row < rows.RowCount(); ++row)
    if (rows.Row(row).selected)
      selection.select(model_->index(int(row), 0), model_->index(int(row), 1));
  const bool changed = selection != list_->selectionModel()->selection();
  list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // A selection the presenter made (the first row after a removal) is shown.
  if (changed && !selection.isEmpty()) list_->scrollTo(selection.first().topLeft());
  syncingSelection_ = false;
}

void MainWindow::RowChanged(std::size_t row) { model_->RowChanged(row); }

void MainWindow::SetProgress(std::size_t done, std::size_t total) {
  progress_->setRange(0, std::max<int>(1, int(total)));
  progress_->setValue(int(std::min(done, total)));
  if (progress_->isHidden() == (total == 0)) return;
  progress_->setHidden(total == 0);
  Relayout();
}

void MainWindow::ShowRow(std::size_t row) { list_->scrollTo(model_->index(int(row), 0)); }

void MainWindow::SetDropEnabled(bool enabled) { setAcceptDrops(enabled); }

void MainWindow::CloseWindow() { QTimer::singleShot(0, this, &QWidget::close); }

void MainWindow::DrawingStarted(std::size_t row, const std::string& path) {
  QMetaObject::invokeMethod(this, [this, row, path] { presenter_->OnDrawingStarted(row, path); },
                            Qt::QueuedConnection);
}

void MainWindow::DrawingFinished(std::size_t row, const DrawingReport& report) {
  QMetaObject::invokeMethod(
      this, [this, row, report] { presenter_->OnDrawingFinished(row, report); },
      Qt::QueuedConnection);
}

void MainWindow::Message(MessageKind kind, const std::string& caption, const std::string& text) {
  QMetaObject::invokeMethod(
      this, [this, kind, caption, text] { presenter_->OnWorkerMessage(kind, caption, text); },
      Qt::QueuedConnection);
}

void MainWindow::RunFinished(const std::vector<std::string>& written) {
  QMetaObject::invokeMethod(this, [this, written] { presenter_->OnConvertDone(written); },
                            Qt::QueuedConnection);
}
