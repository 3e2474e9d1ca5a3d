// The main dialog's rules: the list of drawings, the output path, the buttons' states, the
// status line and the conversion run. No Qt here: the window (qt/main_window.h) forwards its
// commands to the presenter and shows what the presenter writes into the view.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/convert/message_sink.h"
#include "frontend/settings/converter_settings.h"
#include "frontend/ui/control_exchange.h"
#include "frontend/ui/conversion_worker.h"
#include "frontend/ui/dialog_services.h"
#include "frontend/ui/file_list.h"
#include "frontend/ui/run_summary.h"

// The main dialog's window as its rules see it. Texts go to controls by id through
// DialogControls (the status line is control 1018, the output label 1076).
class MainDialogView : public DialogControls {
 public:
  virtual void SetEnabled(int id, bool enabled) = 0;
  // The rows or the selection of the list changed (one update for any number of rows).
  virtual void ListChanged() = 0;
  // The state or reasons of one row changed.
  virtual void RowChanged(std::size_t row) = 0;
  // The progress bar beside the status line: done drawings of total; a total of 0 puts it
  // away (no run going on).
  virtual void SetProgress(std::size_t done, std::size_t total) = 0;
  // Scrolls the list so that row is in view (the row being converted).
  virtual void ShowRow(std::size_t row) = 0;
  // Whether dropped files are taken (shown to the user; the presenter ignores drops anyway
  // while converting).
  virtual void SetDropEnabled(bool enabled) = 0;
  // Closes the window (after a run during which the user closed it).
  virtual void CloseWindow() = 0;
};

// Everything the presenter works with.
struct MainDialogParts {
  MainDialogView& view;
  DialogServices& services;
  CConverterSettings& settings;
  ConversionRunner& runner;
  bool chinese = false;  // the Chinese-language rules
};

class MainDialogPresenter {
 public:
  explicit MainDialogPresenter(const MainDialogParts& parts);

  // Loads the settings (warnings shown as boxes) and fills the controls from them.
  void InitDialog();
  // Sets the buttons from the list and the run, and the status line "Total n file(s)".
  void UpdateUiState();
  // Moves edit 1016 and check box 1000 (id -1: both) to or from their values; false when the
  // edit fails (after the beep and focus move).
  bool DoDataExchange(ExchangeDirection direction, int id = -1);

  // Commands of the dialog's controls.
  void OnDrop(const std::vector<std::string>& names);
  void OnAddFiles();
  // 1004 (both kinds), 1005 (DWG only), 1006 (DXF only).
  void OnAddFolder(int commandId);
  void OnRemoveSelected();
  void OnRemoveAll();
  void OnBrowse();
  void OnHelp();
  void OnAbout();
  void OnOptions();
  void OnConvertNow();
  // Stop: the run ends after the drawing it is converting, and says so at once.
  void OnStop();
  void OnIncludeSubdirs();
  // The user asked for the details of row (its path, state and reasons, in a box whose text
  // can be copied).
  void OnShowDetails(std::size_t row);
  // The user selected rows in the list.
  void OnSelectionChanged(const std::vector<std::size_t>& rows);
  // The user closes the window: true when it may close now; during a run the worker is asked
  // to stop and the window closes when the run has ended.
  bool OnClose();

  // The worker's reports, on the dialog's thread, in the order the worker sent them. No box
  // comes up while the worker runs: rows show their drawings' reasons, the run's messages
  // wait for its end, where at most one box lists them before the question whether to open
  // the output folder (asked only when a file was written).
  void OnDrawingStarted(std::size_t row, const std::string& path);
  void OnDrawingFinished(std::size_t row, const DrawingReport& report);
  void OnWorkerMessage(MessageKind kind, const std::string& caption, const std::string& text);
  void OnConvertDone(const std::vector<std::string>& written = {});

  const CFileListView& List() const { return list_; }
  bool Converting() const { return converting_; }
  const std::string& OutputPath() const { return outputPath_; }

 private:
  bool SingleFileOutput() const;
  void UpdateControls();
  void UpdateStatusLine();
  void AddPaths(const std::vector<std::filesystem::path>& paths);
  void SelectFirstRow();
  void ListUpdated();
  bool CheckOutputPath(const std::string& path);
  void StoreOutputPath(const std::string& path);
  bool ReloadOptionsKeepsOutputMode();
  void ShowOutputTarget();
  void AskStop();
  void MarkRowsNotReached(RowState from);
  void ShowEndOfRun(const std::vector<std::string>& written);
  std::string OutputFolder() const;
  std::string DrawingChooserStart();
  void OpenOrSay(const std::string& target, std::string_view failure);

  MainDialogView& view_;
  DialogServices& services_;
  CConverterSettings& settings_;
  ConversionRunner& runner_;
  bool chinese_;
  CFileListView list_;
  bool converting_ = false;
  bool stopping_ = false;  // Stop (or closing) asked the running worker to stop
  bool closeRequested_ = false;
  std::vector<RunMessage> runMessages_;  // the messages of the current run
  std::string outputPath_;
  std::string outputFolder_;
  std::string outputFile_;
  int includeSubdirs_ = 1;
  std::size_t done_ = 0;  // drawings finished in the current run
};
