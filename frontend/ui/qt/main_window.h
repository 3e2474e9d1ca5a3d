// The main dialog's window: the controls of the main dialog laid out in dialog units, bound to
// the presenter, which holds every rule. Controls carry their ids as object names. The window
// keeps within its screen's work area: on a screen too small for the dialog's size the banner
// gives up height first, then the list; the user may make it larger, and the list grows.
#pragma once

#include <QWidget>
#include <map>
#include <memory>

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/kit_resave.h"
#include "frontend/settings/converter_settings.h"
#include "frontend/ui/conversion_worker.h"
#include "frontend/ui/dialog_services.h"
#include "frontend/ui/main_dialog_presenter.h"

class QLabel;
class QMenu;
class QProgressBar;
class QTreeView;
class FileListModel;
class DialogUnits;

// What the window works with; all must outlive it.
struct MainWindowParts {
  DrawingSource& source;
  KitOperations& kit;
  CConverterSettings& settings;
  DialogServices& services;
  bool chinese = false;
};

class MainWindow : public QWidget, private MainDialogView, private WorkerEvents {
  Q_OBJECT

 public:
  // Builds the controls and loads the settings into them.
  explicit MainWindow(const MainWindowParts& parts, QWidget* parent = nullptr);
  // A running conversion is asked to stop; the window waits for its current drawing.
  ~MainWindow() override;

  MainDialogPresenter& presenter() { return *presenter_; }
  // Shows the window and brings it to the front (a second start asked for it).
  void Raise();
  // Sizes and places the window to keep its frame inside area (a screen's work area), at
  // the dialog's size when that fits.
  void FitInto(const QRect& area);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A control and where the dialog places it, in pixels at the dialog's size.
  struct Placement {
    QWidget* widget;
    QRect designed;
    unsigned follow;  // how it follows a size other than the dialog's (main_window.cpp)
  };

  void Place(QWidget* widget, const DialogUnits& units, const QRect& rect, unsigned follow);
  void BuildControls(const DialogUnits& units);
  void BuildList(const DialogUnits& units);
  void ConnectCommands();
  void FitToScreen();
  QMargins FrameMargins() const;
  void Relayout();
  void ShowBanner(int height);
  QWidget* Control(int id) const;
  void TakeDrop(QDropEvent* event);
  void SyncSelection();
  void ShowRowMenu(const QPoint& at);
  void CopySelectedRows();
  void ShowStatusLine();

  // MainDialogView
  bool ReadText(int id, std::string& text) override;
  bool WriteText(int id, const std::string& text) override;
  int ReadCheck(int id) override;
  void WriteCheck(int id, int state) override;
  void Beep() override;
  void Focus(int id) override;
  void SetEnabled(int id, bool enabled) override;
  void ListChanged() override;
  void RowChanged(std::size_t row) override;
  void SetProgress(std::size_t done, std::size_t total) override;
  void ShowRow(std::size_t row) override;
  void SetDropEnabled(bool enabled) override;
  void CloseWindow() override;

  // WorkerEvents: called on the worker thread, queued to this window's thread.
  void DrawingStarted(std::size_t row, const std::string& path) override;
  void DrawingFinished(std::size_t row, const DrawingReport& report) override;
  void Message(MessageKind kind, const std::string& caption, const std::string& text) override;
  void RunFinished(const std::vector<std::string>& written) override;

  std::map<int, QWidget*> controls_;
  std::vector<Placement> placements_;
  QSize designed_;       // the dialog's size in pixels
  // The height the window may lose on a short screen: the banner's and what the list can
  // give up while the right column's buttons keep apart.
  int shrinkable_ = 0;
  QMargins fittedFrame_;  // the frame margins the window was last fitted with
  QPixmap bannerPicture_;
  QLabel* banner_ = nullptr;
  QLabel* statusLine_ = nullptr;
  QString statusText_;  // the status line's whole text; the label shows it elided
  QTreeView* list_ = nullptr;
  QProgressBar* progress_ = nullptr;
  FileListModel* model_ = nullptr;
  bool syncingSelection_ = false;
  std::unique_ptr<ConversionWorker> worker_;
  std::unique_ptr<MainDialogPresenter> presenter_;
};
