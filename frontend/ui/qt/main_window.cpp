#include "frontend/ui/qt/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include "frontend/ui/dialog_ids.h"
#include "frontend/ui/dialog_texts.h"
#include "frontend/ui/qt/about_box.h"
#include "frontend/ui/qt/dialog_units.h"
#include "frontend/ui/qt/resources.h"
#include "frontend/ui/qt/file_list_model.h"
#include "frontend/ui/qt/link_label.h"
#include "frontend/ui/qt/qt_dialog_services.h"

namespace id = dialog_id;

namespace {

enum class Kind { Button, Check, Label };

// The dialog's buttons, check boxes and labels: id, kind, text, x, y, w, h in dialog units.
struct ControlRow {
  int id;
  Kind kind;
  const char* text;
  int x, y, w, h;
};

constexpr ControlRow kControls[] = {
    {id::kAddFiles, Kind::Button, "&Add Files...", 269, 70, 81, 14},
    {id::kAddFolder, Kind::Button, "Add a Fo&lder...", 269, 85, 81, 14},
    {id::kAddDwgFolder, Kind::Button, "Add a Folder (*.&dwg)", 269, 100, 81, 14},
    {id::kAddDxfFolder, Kind::Button, "Add a Folder (*.d&xf)", 269, 115, 81, 14},
    {id::kIncludeSubdirs, Kind::Check, "I&nclude subdirectories", 269, 131, 87, 10},
    {id::kRemoveSelected, Kind::Button, "Re&move Selected", 269, 161, 81, 14},
    {id::kRemoveAll, Kind::Button, "Remo&ve All", 269, 176, 81, 14},
    {-1, Kind::Label, "Output Format:", 13, 210, 56, 8},
    {id::kPdfFormat, Kind::Check, "PDF", 71, 210, 28, 10},
    {id::kOutputLabel, Kind::Label, "Output Folder:", 13, 226, 56, 8},
    {id::kBrowse, Kind::Button, "&Browser...", 220, 224, 45, 14},
    {id::kOptions, Kind::Button, "&Options", 284, 205, 50, 34},
    {id::kHelp, Kind::Button, "&Help...", 7, 248, 44, 14},
    {id::kAbout, Kind::Button, "Abo&ut...", 55, 248, 44, 14},
    {id::kConvertNow, Kind::Button, "&Convert Now", 193, 248, 60, 14},
    {id::kStop, Kind::Button, "&Stop", 257, 248, 44, 14},
    {id::kExit, Kind::Button, "&Exit", 306, 248, 44, 14},
};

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
  setFixedSize(units.Width(357), units.Height(290));
  worker_ = std::make_unique<ConversionWorker>(parts.source, parts.kit,
                                               static_cast<WorkerEvents&>(*this), parts.chinese);
  presenter_ = std::make_unique<MainDialogPresenter>(MainDialogParts{
      *this, parts.services, parts.settings, *worker_, parts.chinese});
  BuildControls(units);
  BuildList(units);
  ConnectCommands();
  CentreOnScreen();
  presenter_->InitDialog();
}

// Centres the window on the work area of its screen, kept inside that area.
void MainWindow::CentreOnScreen() {
  const QScreen* display = screen();
  if (!display) return;
  const QRect area = display->availableGeometry();
  QRect frame(QPoint(), size());
  frame.moveCenter(area.center());
  frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width())));
  frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height())));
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

void MainWindow::BuildControls(const DialogUnits& units) {
  auto* banner = new QLabel(this);
  banner->setPixmap(QPixmap(":/mireval/banner.png"));
  banner->setScaledContents(true);
  banner->setGeometry(units.ToPixels(0, 0, 357, 45));
  auto* hint = new QLabel(QString::fromUtf8(dialog_text::kListHint.data()), this);
  hint->setWordWrap(true);
  hint->setGeometry(units.ToPixels(7, 46, 343, 23));
  auto* options = new QGroupBox("Options", this);
  options->setGeometry(units.ToPixels(7, 197, 343, 45));
  options->lower();
  for (const ControlRow& row : kControls) {
    QWidget* control = MakeControl(row, this);
    control->setGeometry(units.ToPixels(row.x, row.y, row.w, row.h));
    if (row.id != -1) {
      control->setObjectName(QString::number(row.id));
      controls_[row.id] = control;
    }
  }
  Control(id::kPdfFormat)->setEnabled(false);
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::number(id::kOutputPath));
  edit->setGeometry(units.ToPixels(71, 224, 145, 13));
  controls_[id::kOutputPath] = edit;
  auto* home = new LinkLabel(about_link::kHomePageText, about_link::kHomePage, OpenWithDesktop, this);
  home->setObjectName(QString::number(id::kHomePage));
  home->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  home->setGeometry(units.ToPixels(278, 267, 69, 8));
  controls_[id::kHomePage] = home;
  auto* status = new QLabel(this);
  status->setObjectName(QString::number(id::kStatusLine));
  status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  status->setGeometry(units.ToPixels(0, 280, 270, 10));
  controls_[id::kStatusLine] = status;
  progress_ = new QProgressBar(this);
  progress_->setObjectName("progress");
  progress_->setTextVisible(false);
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setGeometry(units.ToPixels(270, 280, 87, 10));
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
  list_->setTextElideMode(Qt::ElideMiddle);
  list_->header()->setSectionsClickable(false);
  list_->header()->setStretchLastSection(false);
  list_->setGeometry(units.ToPixels(7, 70, 258, 120));
  const int statusWidth = list_->fontMetrics().horizontalAdvance("Invalid file") + 16;
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->resizeSection(1, std::max(70, statusWidth));
  list_->setAcceptDrops(true);
  list_->viewport()->setAcceptDrops(true);
  list_->viewport()->installEventFilter(this);
  controls_[id::kFileList] = list_;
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
  else if (auto* label = qobject_cast<QLabel*>(control)) text = label->text().toStdString();
  else return false;
  return true;
}

bool MainWindow::WriteText(int controlId, const std::string& text) {
  QWidget* control = Control(controlId);
  const QString value = QString::fromStdString(text);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(value);
  else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(value);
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
  list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  syncingSelection_ = false;
}

void MainWindow::RowChanged(std::size_t row) { model_->RowChanged(row); }

void MainWindow::SetProgress(std::size_t done, std::size_t total) {
  progress_->setRange(0, std::max<int>(1, int(total)));
  progress_->setValue(int(std::min(done, total)));
}

void MainWindow::SetDropEnabled(bool enabled) { setAcceptDrops(enabled); }

void MainWindow::CloseWindow() { QTimer::singleShot(0, this, &QWidget::close); }

void MainWindow::DrawingStarted(std::size_t row, const std::string& path) {
  QMetaObject::invokeMethod(this, [this, row, path] { presenter_->OnDrawingStarted(row, path); },
                            Qt::QueuedConnection);
}

void MainWindow::DrawingFinished(std::size_t row, const std::string& state,
                                 const std::string& problem) {
  QMetaObject::invokeMethod(
      this, [this, row, state, problem] { presenter_->OnDrawingFinished(row, state, problem); },
      Qt::QueuedConnection);
}

void MainWindow::Message(MessageKind kind, const std::string& caption, const std::string& text) {
  QMetaObject::invokeMethod(
      this, [this, kind, caption, text] { presenter_->OnWorkerMessage(kind, caption, text); },
      Qt::QueuedConnection);
}

void MainWindow::RunFinished() {
  QMetaObject::invokeMethod(this, [this] { presenter_->OnConvertDone(); }, Qt::QueuedConnection);
}
