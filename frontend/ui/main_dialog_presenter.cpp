#include "frontend/ui/main_dialog_presenter.h"

#include <filesystem>
#include <system_error>

#include "frontend/files/drawing_scan.h"
#include "frontend/ui/chooser_folders.h"
#include "frontend/platform/ascii_case.h"
#include "frontend/ui/dialog_ids.h"
#include "frontend/ui/dialog_texts.h"
#include "frontend/ui/help_file.h"

namespace id = dialog_id;
namespace text = dialog_text;

namespace {

std::string TrimBlanks(const std::string& value) {
  constexpr const char* kBlanks = " \t\r\n\v\f";
  const std::size_t first = value.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return value.substr(first, value.find_last_not_of(kBlanks) - first + 1);
}

// True for a name that is scanned as a folder: a folder, or a name that does not exist.
bool ScannedAsFolder(const std::string& name) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  return !std::filesystem::exists(status) || std::filesystem::is_directory(status);
}

// The drawings of folder, for each extension in turn.
std::vector<std::filesystem::path> ScanFolder(const std::string& folder,
                                              std::initializer_list<std::string_view> extensions,
                                              bool includeSubfolders) {
  std::vector<std::filesystem::path> found;
  for (std::string_view extension : extensions)
    ScanFolderForDrawings(folder, extension, includeSubfolders, found);
  return found;
}

}  // namespace

MainDialogPresenter::MainDialogPresenter(const MainDialogParts& parts)
    : view_(parts.view),
      services_(parts.services),
      settings_(parts.settings),
      runner_(parts.runner),
      chinese_(parts.chinese) {}

bool MainDialogPresenter::SingleFileOutput() const {
  int32_t option = 0;
  settings_.GetOutputPdfFileOpt(option);
  return option == 1;
}

void MainDialogPresenter::InitDialog() {
  settings_.GetProfile().SetNames(std::string(kMakerKeyName), std::string(kProductKeyName));
  for (const std::string& warning : settings_.Load())
    services_.ShowMessage(MessageKind::Warning, std::string(kMessageCaption), warning);
  view_.WriteCheck(id::kPdfFormat, 1);
  int32_t include = 1;
  settings_.GetIncludeSubdir(include);
  includeSubdirs_ = include;
  settings_.GetOutputFolder(outputFolder_);
  settings_.GetOutputFile(outputFile_);
  ShowOutputTarget();
  view_.SetDropEnabled(true);
  UpdateUiState();
}

// Label 1076 and the output path from the output mode, then both controls loaded.
void MainDialogPresenter::ShowOutputTarget() {
  const bool single = SingleFileOutput();
  view_.WriteText(id::kOutputLabel,
                  std::string(single ? text::kOutputFileLabel : text::kOutputFolderLabel));
  outputPath_ = single ? outputFile_ : outputFolder_;
  DoDataExchange(ExchangeDirection::Load);
}

bool MainDialogPresenter::DoDataExchange(ExchangeDirection direction, int controlId) {
  if (controlId == -1 || controlId == id::kOutputPath) {
    if (!ExchangeEditText(view_, id::kOutputPath, outputPath_, direction)) return false;
  }
  if (controlId == -1 || controlId == id::kIncludeSubdirs)
    ExchangeCheck(view_, id::kIncludeSubdirs, includeSubdirs_, direction);
  return true;
}

void MainDialogPresenter::UpdateUiState() {
  UpdateControls();
  UpdateStatusLine();
}

// During a run Stop answers until it was pressed, on Chinese-language systems too (where the
// other controls keep their states).
void MainDialogPresenter::UpdateControls() {
  if (converting_) {
    if (!chinese_)
      for (int control : id::kLockedWhileConverting) view_.SetEnabled(control, false);
    view_.SetEnabled(id::kStop, !stopping_);
    return;
  }
  for (int control : id::kLockedWhileConverting) view_.SetEnabled(control, true);
  const bool rows = list_.RowCount() > 0;
  view_.SetEnabled(id::kRemoveAll, rows);
  view_.SetEnabled(id::kRemoveSelected, list_.SelectedCount() > 0);
  view_.SetEnabled(id::kConvertNow, rows);
  view_.SetEnabled(id::kStop, false);
}

void MainDialogPresenter::UpdateStatusLine() {
  if (list_.RowCount() == 0) {
    if (!converting_) view_.WriteText(id::kStatusLine, {});
    return;
  }
  if (converting_ || chinese_) return;
  view_.WriteText(id::kStatusLine, std::string(text::kTotal) + std::to_string(list_.RowCount()) +
                                       std::string(text::kFiles));
}

void MainDialogPresenter::SelectFirstRow() {
  if (list_.RowCount() > 0) list_.Select(0);
}

void MainDialogPresenter::ListUpdated() {
  view_.ListChanged();
  view_.SetProgress(0, 0);
  UpdateUiState();
}

void MainDialogPresenter::AddPaths(const std::vector<std::filesystem::path>& paths) {
  for (const std::filesystem::path& path : paths) list_.AddFile(path.string());
}

void MainDialogPresenter::OnDrop(const std::vector<std::string>& names) {
  if (converting_ || chinese_) return;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    if (ScannedAsFolder(name))
      AddPaths(ScanFolder(name, {"DXF", "DWG"}, true));
    else
      list_.AddFile(name);
    SelectFirstRow();
  }
  ListUpdated();
}

// Where a chooser of drawings opens: the folder drawings last came from, else the output
// folder.
std::string MainDialogPresenter::DrawingChooserStart() {
  return FirstExistingFolder({LastDrawingFolder(settings_.GetProfile()), OutputFolder()});
}

void MainDialogPresenter::OnAddFiles() {
  const std::vector<std::string> paths = services_.ChooseDrawingFiles(DrawingChooserStart());
  for (const std::string& path : paths) list_.AddFile(path);
  if (!paths.empty())
    KeepLastDrawingFolder(settings_.GetProfile(),
                          std::filesystem::path(paths.front()).parent_path().string());
  SelectFirstRow();
  ListUpdated();
}

void MainDialogPresenter::OnAddFolder(int commandId) {
  std::string title(text::kSelectFolderToAdd);
  if (commandId == id::kAddDwgFolder) title += text::kDwgOnly;
  if (commandId == id::kAddDxfFolder) title += text::kDxfOnly;
  const std::optional<std::string> folder = services_.ChooseFolder(title, DrawingChooserStart());
  if (!folder || folder->empty()) return;
  KeepLastDrawingFolder(settings_.GetProfile(), *folder);
  ExchangeCheck(view_, id::kIncludeSubdirs, includeSubdirs_, ExchangeDirection::Save);
  const bool sub = includeSubdirs_ != 0;
  if (commandId == id::kAddFolder || (chinese_ && commandId == id::kAddDwgFolder))
    AddPaths(ScanFolder(*folder, {"DXF", "DWG"}, sub));
  else if (chinese_ && commandId == id::kAddDxfFolder)
    AddPaths(ScanFolder(*folder, {"DWG", "DXF"}, sub));
  else
    AddPaths(ScanFolder(*folder, {commandId == id::kAddDwgFolder ? "DWG" : "DXF"}, sub));
  SelectFirstRow();
  ListUpdated();
}

// Rows are never removed during a run (its buttons stay enabled on Chinese systems): the
// worker reports by row number.
void MainDialogPresenter::OnRemoveSelected() {
  if (converting_) return;
  list_.RemoveSelected();
  SelectFirstRow();
  ListUpdated();
}

void MainDialogPresenter::OnRemoveAll() {
  if (converting_) return;
  list_.RemoveAll();
  ListUpdated();
}

void MainDialogPresenter::OnSelectionChanged(const std::vector<std::size_t>& rows) {
  list_.SetSelection(rows);
  UpdateUiState();
}

void MainDialogPresenter::OnBrowse() {
  if (SingleFileOutput()) {
    const std::optional<std::string> file =
        services_.ChooseOutputFile(FirstExistingFolder({OutputFolder(), DrawingChooserStart()}));
    if (!file || file->empty()) return;
    outputPath_ = *file;
    DoDataExchange(ExchangeDirection::Load);
    return;
  }
  const std::optional<std::string> folder =
      services_.ChooseFolder(std::string(text::kOutputFolderTitle),
                             FirstExistingFolder({OutputFolder(), DrawingChooserStart()}));
  if (!folder || folder->empty()) return;
  outputPath_ = *folder;
  if (DoDataExchange(ExchangeDirection::Load, id::kOutputPath))
    DoDataExchange(ExchangeDirection::Load, id::kIncludeSubdirs);
}

// Opens target with the desktop; when no program opens it, a box says so (failure followed by
// the target).
void MainDialogPresenter::OpenOrSay(const std::string& target, std::string_view failure) {
  if (!services_.Open(target))
    services_.ShowMessage(MessageKind::Error, std::string(kMessageCaption),
                          std::string(failure) + target);
}

void MainDialogPresenter::OnHelp() {
  const std::string help = HelpFilePath();
  std::error_code error;
  if (!std::filesystem::is_regular_file(help, error))
    services_.ShowMessage(MessageKind::Error, std::string(kMessageCaption),
                          std::string(text::kNoHelpFile) + help);
  else
    OpenOrSay(help, text::kNoHelpOpener);
}

void MainDialogPresenter::OnAbout() { services_.ShowAbout(); }

// Keeps path as the output file or folder (member and setting) and saves both settings.
void MainDialogPresenter::StoreOutputPath(const std::string& path) {
  if (SingleFileOutput()) {
    outputFile_ = path;
    settings_.SetOutputFile(path);
  } else {
    outputFolder_ = path;
    settings_.SetOutputFolder(path);
  }
  settings_.SaveOutputTargets();
}

void MainDialogPresenter::OnOptions() {
  if (converting_) return;
  if (DoDataExchange(ExchangeDirection::Save, id::kOutputPath))
    DoDataExchange(ExchangeDirection::Save, id::kIncludeSubdirs);
  StoreOutputPath(outputPath_);
  // Another process (a second options dialog) may have saved options since: the dialog shows
  // them and its OK writes them, never this dialog's older copy.
  settings_.ReloadOptions();
  if (services_.RunOptions()) settings_.SaveAll();
  ShowOutputTarget();
}

// Shows the error box of a refused output path and focuses the edit; true when accepted.
// A single output file must be an absolute path ending in ".pdf" in any letter case.
bool MainDialogPresenter::CheckOutputPath(const std::string& path) {
  const bool single = SingleFileOutput();
  std::string message;
  if (path.empty())
    message = single ? text::kSpecifyOutputFile : text::kSelectOutputFolder;
  else if (single && !(path.front() == '/' && path.size() > 4 && EndsWithNoCase(path, ".pdf")))
    message = std::string(text::kSpecifyOutputFile) + std::string(text::kForExample) +
              std::string(text::kOutputFileExample);
  if (message.empty()) return true;
  services_.ShowMessage(MessageKind::Error, std::string(kMessageCaption), message);
  view_.Focus(id::kOutputPath);
  return false;
}

// Reads the options another process may have saved since, so that a run converts with them;
// false, with the output controls showing the new mode's target and a box saying why nothing
// runs, when they changed between one output file and output folders (the path typed was
// meant for the other mode).
bool MainDialogPresenter::ReloadOptionsKeepsOutputMode() {
  const bool single = SingleFileOutput();
  settings_.ReloadOptions();
  if (SingleFileOutput() == single) return true;
  ShowOutputTarget();
  services_.ShowMessage(MessageKind::Warning, std::string(kMessageCaption),
                        std::string(SingleFileOutput() ? text::kOutputNowOneFile : text::kOutputNowFolder));
  return false;
}

void MainDialogPresenter::OnConvertNow() {
  if (converting_) return;  // one run at a time
  if (DoDataExchange(ExchangeDirection::Save, id::kOutputPath))
    DoDataExchange(ExchangeDirection::Save, id::kIncludeSubdirs);
  const std::string path = TrimBlanks(outputPath_);
  if (!CheckOutputPath(path)) return;
  StoreOutputPath(path);
  if (!ReloadOptionsKeepsOutputMode()) return;
  if (list_.RowCount() == 0) return;
  list_.ClearStates();
  runMessages_.clear();
  done_ = 0;
  if (!runner_.Start(settings_.Snapshot(), list_.Paths())) {
    services_.ShowMessage(MessageKind::Error, std::string(kMessageCaption),
                          "The conversion could not be started.");
    return;
  }
  converting_ = true;
  stopping_ = false;
  closeRequested_ = false;
  view_.SetDropEnabled(false);
  view_.ListChanged();
  view_.SetProgress(0, list_.RowCount());
  UpdateUiState();
}

void MainDialogPresenter::OnStop() {
  if (converting_) AskStop();
}

bool MainDialogPresenter::OnClose() {
  if (!converting_) return true;
  AskStop();
  closeRequested_ = true;
  return false;
}

// Asks the worker to stop after its drawing and shows that at once: the status line says so,
// Stop is disabled and the rows it will not reach read "Not converted".
void MainDialogPresenter::AskStop() {
  view_.SetDropEnabled(true);
  if (stopping_) return;
  stopping_ = true;
  runner_.RequestStop();
  view_.SetEnabled(id::kStop, false);
  view_.WriteText(id::kStatusLine, std::string(text::kStopping));
  MarkRowsNotReached(RowState::None);
}

// Rows still in state from become "Not converted".
void MainDialogPresenter::MarkRowsNotReached(RowState from) {
  for (std::size_t row = 0; row < list_.RowCount(); ++row) {
    if (list_.Row(row).state != from) continue;
    list_.SetState(row, RowState::NotConverted);
    view_.RowChanged(row);
  }
}

void MainDialogPresenter::OnIncludeSubdirs() {
  if (!DoDataExchange(ExchangeDirection::Save, id::kOutputPath)) return;
  if (chinese_) {
    view_.WriteCheck(id::kIncludeSubdirs, 1);
    return;
  }
  DoDataExchange(ExchangeDirection::Save, id::kIncludeSubdirs);
  settings_.SetIncludeSubdir(includeSubdirs_);
  settings_.SaveIncludeSubdir();
}

void MainDialogPresenter::OnShowDetails(std::size_t row) {
  if (row >= list_.RowCount()) return;
  services_.ShowMessage(MessageKind::Information, std::string(kMessageCaption),
                        RowDetailsText(list_.Row(row)));
}

void MainDialogPresenter::OnDrawingStarted(std::size_t row, const std::string& path) {
  if (!stopping_) view_.WriteText(id::kStatusLine, std::string(text::kConverting) + path);
  list_.SetState(row, RowState::Converting);
  view_.RowChanged(row);
  view_.ShowRow(row);
}

void MainDialogPresenter::OnDrawingFinished(std::size_t row, const DrawingReport& report) {
  std::vector<std::string> reasons;
  if (!report.problem.empty()) reasons.push_back(report.problem);
  reasons.insert(reasons.end(), report.warnings.begin(), report.warnings.end());
  list_.SetState(row, RowStateOf(report.state, !report.warnings.empty()), std::move(reasons),
                 report.pdfs);
  view_.RowChanged(row);
  view_.SetProgress(++done_, list_.RowCount());
}

void MainDialogPresenter::OnWorkerMessage(MessageKind kind, const std::string&,
                                          const std::string& text) {
  runMessages_.push_back({kind, text});
}

// The folder the output goes to: the output file's folder (with its slash) or the output
// folder; "" when none is set.
std::string MainDialogPresenter::OutputFolder() const {
  std::string folder;
  if (SingleFileOutput()) {
    settings_.GetOutputFile(folder);
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  }
  settings_.GetOutputFolder(folder);
  return folder;
}

// The end of run after the controls are back: the status line says what happened; the box
// of problems, if any, comes first, then the question whether to open the output folder
// when a file was written there.
void MainDialogPresenter::ShowEndOfRun(const std::vector<std::string>& written) {
  const RunCounts counts = CountRows(list_, stopping_);
  view_.WriteText(id::kStatusLine, EndStatusLine(counts));
  if (const std::optional<EndBox> box = ProblemBox(counts, list_, runMessages_))
    services_.ShowMessage(box->kind, box->caption, box->text);
  const std::string folder = OutputFolder();
  if (written.empty() || folder.empty()) return;
  if (services_.ShowMessage(MessageKind::Question, std::string(text::kDone),
                            OpenFolderQuestion(counts, folder, written)) == MessageAnswer::Yes)
    OpenOrSay(folder, text::kNoFolderOpener);
}

void MainDialogPresenter::OnConvertDone(const std::vector<std::string>& written) {
  runner_.Join();
  view_.SetDropEnabled(true);
  view_.SetProgress(0, 0);  // the status line tells what the run did
  converting_ = false;
  // A drawing still converting when the run broke off did not end.
  MarkRowsNotReached(RowState::Converting);
  MarkRowsNotReached(RowState::None);
  // The status line keeps what happened until the list or the selection changes.
  UpdateControls();
  ShowEndOfRun(written);
  stopping_ = false;
  if (closeRequested_) view_.CloseWindow();
}
