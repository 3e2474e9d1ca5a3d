// The main dialog's window: the controls of the main dialog laid out in dialog units, bound to
// the presenter, which holds every rule. Controls carry their ids as object names.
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

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls(const DialogUnits& units);
  void BuildList(const DialogUnits& units);
  void ConnectCommands();
  void CentreOnScreen();
  QWidget* Control(int id) const;
  void TakeDrop(QDropEvent* event);
  void SyncSelection();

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
  void SetDropEnabled(bool enabled) override;
  void CloseWindow() override;

  // WorkerEvents: called on the worker thread, queued to this window's thread.
  void DrawingStarted(std::size_t row, const std::string& path) override;
  void DrawingFinished(std::size_t row, const std::string& state,
                       const std::string& problem) override;
  void Message(MessageKind kind, const std::string& caption, const std::string& text) override;
  void RunFinished() override;

  std::map<int, QWidget*> controls_;
  QTreeView* list_ = nullptr;
  QProgressBar* progress_ = nullptr;
  FileListModel* model_ = nullptr;
  bool syncingSelection_ = false;
  std::unique_ptr<ConversionWorker> worker_;
  std::unique_ptr<MainDialogPresenter> presenter_;
};
