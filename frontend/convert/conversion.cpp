#include "frontend/convert/conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "frontend/convert/page_setup.h"
#include "frontend/convert/pdf_document.h"
#include "frontend/convert/releases_read.h"
#include "frontend/convert/run_setup.h"
#include "frontend/convert/stop_signals.h"
#include "frontend/convert/temp_folder.h"
#include "frontend/convert/user_reasons.h"
#include "frontend/files/output_naming.h"
#include "frontend/fonts/file_search.h"
#include "frontend/platform/ascii_case.h"

const char* DrawingStateText(DrawingState state) {
  switch (state) {
    case DrawingState::Completed: return "Completed";
    case DrawingState::Failed: return "Failed";
    case DrawingState::InvalidFile: return "Invalid file";
    case DrawingState::NotSupported: return "Not supported";
  }
  return "Failed";
}

bool ConversionSummary::Warned(std::size_t i) const { return i < warnings.size() && !warnings[i].empty(); }

bool ConversionSummary::AllCompleted(std::size_t listSize) const {
  if (cancelled || states.size() != listSize) return false;
  for (DrawingState state : states)
    if (state != DrawingState::Completed) return false;
  return true;
}

std::filesystem::path InsertLayoutName(const std::filesystem::path& path,
                                       const std::string& layoutName) {
  std::string safe = layoutName;
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
  }
  std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  name.insert(dot == std::string::npos ? name.size() : dot, "_" + safe);
  return path.parent_path() / name;
}

namespace {

// A re-saved copy of a drawing in the private folder, removed when it goes.
struct TemporaryCopy {
  std::filesystem::path path;
  ~TemporaryCopy() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove(path, ignored);
  }
};

// Passes the messages of a run on to its sink, remembering for the drawing being converted
// the first line of the first error and every warning shown.
class DrawingMessages : public MessageSink {
 public:
  explicit DrawingMessages(MessageSink& sink) : sink_(sink) {}
  // A warning's text is kept without the drawing's name ("<input>: ") it starts with.
  void Show(MessageKind kind, std::string_view caption, std::string_view text) override {
    if (kind == MessageKind::Warning) {
      const std::string named = input_.string() + ": ";
      NoteWarning(std::string(text.starts_with(named) ? text.substr(named.size()) : text));
    }
    if (kind == MessageKind::Error && firstError_.empty())
      firstError_ = std::string(text.substr(0, text.find('\n')));
    sink_.Show(kind, caption, text);
  }
  // Starts the drawing input.
  void Clear(const std::filesystem::path& input) {
    input_ = input;
    firstError_.clear();
    warnings_.clear();
  }
  // Keeps a warning about the drawing that is shown elsewhere.
  void NoteWarning(std::string warning) { warnings_.push_back(std::move(warning)); }
  const std::string& firstError() const { return firstError_; }
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  MessageSink& sink_;
  std::filesystem::path input_;
  std::string firstError_;
  std::vector<std::string> warnings_;
};

// What making a drawing's re-saved copy gave (MakeResavedCopy's results).
struct CopyAttempt {
  bool written = false;
  std::string reason;
  std::vector<std::string> warnings;
  bool copyNotWritten = false;
};

// One run: the state the drawings share.
class ConversionRun {
 public:
  ConversionRun(const ConversionJob& job, const SettingsSnapshot& settings,
                ConversionServices& services)
      : job_(job),
        settings_(settings),
        services_(services),
        messages_(services.sink),
        setup_(ComputePageSetup(settings, job.chinese)),
        run_(MakeRunSetup(settings, job.inputs.size())) {
    SetOutputColours(context_, run_.colourMode, run_.background);
    context_.chineseSystem = job.chinese;
    SetFileSearchSettings(MakeFileSearchSettings(settings, job.chinese));
  }

  ConversionSummary Run();

 private:
  bool CommandLine() const { return !job_.outputs.empty(); }
  std::filesystem::path DrawingOutput(std::size_t i) const;
  std::filesystem::path PageOutput(std::size_t i, const std::string& layout) const;
  std::filesystem::path CombinedOutput() const;
  DrawingState ConvertOne(std::size_t i);
  bool OpenDrawing(std::size_t i, TemporaryCopy& copy, DrawingState& refusal);
  bool OpenFirst(const std::filesystem::path& input, std::string& reason);
  bool OpenCopyInstead(std::size_t i, TemporaryCopy& copy);
  bool OpenDrawnDrawing(std::size_t i, TemporaryCopy& copy, std::string& reason);
  bool OpenResavedCopy(std::size_t i, TemporaryCopy& copy, std::string& reason);
  bool RefuseForMemory(const std::string& reason, const std::string& kitReason, DrawingState& refusal);
  void RefuseDrawing(const std::string& reason, const std::string& kitReason,
                     DrawingState& refusal);
  // Shows a warning already in a user's words (text, with its details) for drawing i.
  void Tell(std::size_t i, const std::string& text);
  void WarnAboutMending(std::size_t i);
  // Holds back a warning of the open (the engine's line, raw, and its words, text).
  void HoldOpenWarning(const std::string& raw, std::string text);
  void HoldOpenWarning(const std::string& raw);
  void TellOpenWarnings(std::size_t i, const std::vector<std::string>& named);
  std::pair<std::size_t, std::size_t> LayoutsToConvert(const std::vector<std::string>& layouts) const;
  std::vector<std::string> DrawingWarnings();
  bool TellDrawingWarnings(std::size_t i, bool judged);
  std::vector<std::string> LeftOutOfDrawing(std::vector<std::string> pageLeftOut) const;
  bool NothingWasDrawn(std::vector<std::string> pageLeftOut, std::vector<std::string>& named);
  bool Finish(OutputDocument& document);
  bool MakeResavedCopy(const std::filesystem::path& input, TemporaryCopy& copy,
                       std::string& reason, std::vector<std::string>& kitWarnings,
                       bool* copyNotWritten = nullptr);
  bool WritePages(std::size_t i, OutputDocument* drawingDocument, bool& hadPaper);
  bool WriteOnePage(std::size_t i, OutputDocument* document, BookmarkPlan& plan,
                    std::size_t index, const std::string& layout);
  void FinishCombined(std::size_t invalidCount);
  void Report(std::size_t i);

  const ConversionJob& job_;
  const SettingsSnapshot& settings_;
  ConversionServices& services_;
  DrawingMessages messages_;  // the sink for everything but the drawing's reported problem
  PdfPageSetup setup_;
  RunSetup run_;
  PdfDrawContext context_;
  OutputDocument combined_;
  std::optional<PrivateTempFolder> tempFolder_;
  std::size_t paperPageCount_ = 0;
  std::string problem_;  // why the current drawing failed, reported after its state
  // The entries [first, second) of the current drawing's layout list its pages are of.
  std::pair<std::size_t, std::size_t> layoutsConverted_;
  std::vector<std::string> kitWarnings_;  // what the current drawing's re-saved copy left out
  // The open's line of the current drawing's texts drawn cut short, held back to be told with
  // those its pages' draws cut, and the kit's words of those it cut in its copy (details).
  std::string openTextCut_;
  std::string openTextCutDetails_;
  // A warning of the current drawing's open: the engine's line and its words for the user.
  struct HeldWarning {
    std::string raw;
    std::string text;
  };
  // The open's warnings, held back until the pages are drawn: a drawing that fails for what it
  // left out names that in its failure alone.
  std::vector<HeldWarning> openWarnings_;
  // The source holds the re-saved copy open: its check opened it, so it is not opened again.
  bool copyOpen_ = false;
  // The copy's check opened something in the source: what it held before is closed.
  bool sourceUsedByCheck_ = false;
  bool installationLacks_ = false;  // the source cannot open any drawing: the run ends
  // The current drawing's re-saved copy, once tried: a drawing's copy is made at most once.
  std::optional<CopyAttempt> copyAttempt_;
  std::vector<std::filesystem::path> written_;  // the PDF files finished so far
};

std::filesystem::path ConversionRun::DrawingOutput(std::size_t i) const {
  if (CommandLine()) return job_.outputs[i];
  return BuildOutputName(job_.inputs[i], "pdf", settings_);
}

std::filesystem::path ConversionRun::PageOutput(std::size_t i, const std::string& layout) const {
  if (CommandLine()) return InsertLayoutName(job_.outputs[i], layout);
  return BuildOutputName(InsertLayoutName(job_.inputs[i], layout), "pdf", settings_);
}

std::filesystem::path ConversionRun::CombinedOutput() const {
  if (!CommandLine()) return BuildCombinedOutputName(settings_.outputFile, "pdf", settings_);
  if (job_.outputs.size() == 1) return job_.outputs[0];
  return BuildCommandLineCombinedName(job_.outputFolder);
}

void ConversionRun::Report(std::size_t i) {
  if (problem_.empty()) return;
  if (!services_.observer || !services_.observer->DrawingProblem(i, problem_))
    services_.sink.Show(MessageKind::Error, kMessageCaption,
                        job_.inputs[i].string() + ": " + problem_);
  problem_.clear();
}

// The summary of a run in which none of count drawings could be converted, for reason.
ConversionSummary FailedRun(std::size_t count, const std::string& reason) {
  ConversionSummary summary;
  summary.states.assign(count, DrawingState::Failed);
  summary.problems.assign(count, reason);
  summary.warnings.assign(count, {});
  return summary;
}

ConversionSummary ConversionRun::Run() {
  ConversionSummary summary;
  const std::size_t count = job_.inputs.size();
  if (CommandLine() && job_.outputs.size() != count)
    return FailedRun(count, "the list of outputs does not match the list of drawings");
  if (run_.grouping == OutputGrouping::Combined && count > 0 &&
      !combined_.Open(CombinedOutput(), run_, messages_, job_.stop))
    return FailedRun(count, messages_.firstError());
  std::size_t invalidCount = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (services_.observer) services_.observer->DrawingStarted(i, job_.inputs[i]);
    messages_.Clear(job_.inputs[i]);
    const DrawingState state = ConvertOne(i);
    if (state == DrawingState::InvalidFile || state == DrawingState::NotSupported) ++invalidCount;
    summary.states.push_back(state);
    const bool converted = state == DrawingState::Completed;
    summary.problems.push_back(converted         ? std::string()
                               : problem_.empty() ? messages_.firstError()
                                                  : problem_);
    summary.warnings.push_back(messages_.warnings());
    if (services_.observer) services_.observer->DrawingFinished(i, job_.inputs[i], state);
    Report(i);
    if (installationLacks_ && i + 1 < count) {
      summary.cancelled = true;
      summary.stopReason = "no drawing can be converted without the program's data file";
      break;
    }
    if (job_.cancel && job_.cancel->load() && i + 1 < count) {
      summary.cancelled = true;
      break;
    }
  }
  if (run_.grouping == OutputGrouping::Combined) FinishCombined(invalidCount);
  summary.written = std::move(written_);
  return summary;
}

void ConversionRun::FinishCombined(std::size_t invalidCount) {
  if (invalidCount == job_.inputs.size()) {
    combined_.Discard();
    return;
  }
  if (run_.layoutChoice == LayoutChoice::PaperOnly && paperPageCount_ == 0)
    combined_.AddEmptyPage(setup_);
  Finish(combined_);
}

// Closes document; true when its file was finished, which the run then counts as written.
bool ConversionRun::Finish(OutputDocument& document) {
  const WrittenPdf pdf{document.name(), static_cast<std::size_t>(document.pageCount())};
  if (!document.Close()) return false;
  written_.push_back(pdf.file);
  if (services_.observer) services_.observer->PdfWritten(pdf);
  return true;
}

// copyNotWritten, when given, tells a copy that failed for the system's fault (the temporary
// folder or file cannot be made, the copy cannot be written) from one the drawing failed.
bool ConversionRun::MakeResavedCopy(const std::filesystem::path& input, TemporaryCopy& copy,
                                    std::string& reason, std::vector<std::string>& kitWarnings,
                                    bool* copyNotWritten) {
  copyOpen_ = sourceUsedByCheck_ = false;
  if (copyAttempt_) {
    // Tried already: its copy, if written, is still in place, and the source holds what it
    // was given since.
    reason = copyAttempt_->reason;
    kitWarnings = copyAttempt_->warnings;
    if (copyNotWritten) *copyNotWritten = copyAttempt_->copyNotWritten;
    return copyAttempt_->written;
  }
  CopyAttempt& attempt = copyAttempt_.emplace();
  attempt.copyNotWritten = true;
  if (copyNotWritten) *copyNotWritten = true;
  if (!tempFolder_) {
    tempFolder_ = PrivateTempFolder::Create(reason);
    if (!tempFolder_) {
      attempt.reason = reason;
      return false;
    }
  }
  // The folder is the run's own: the copy's name is the first free one, and the kit creates
  // the file under it.
  const auto name = FreeFileName(tempFolder_->path(), input.stem().native(),
                                 input.extension().native());
  if (!name) {
    reason = "Can't create a temporary file in " + tempFolder_->path().string() + ": " +
             std::strerror(errno);
    attempt.reason = reason;
    return false;
  }
  copy.path = *name;
  std::string extension = input.extension().string();
  if (extension.size() > 3) extension = extension.substr(extension.size() - 3);
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // The copy is checked by the source's own opening of it, which it then keeps.
  const ResaveResult result = ResaveAsOlderDwg(services_.kit, input, copy.path, "ACAD2000",
                                               extension, tempFolder_->path(), &services_.source);
  copyOpen_ = result.openInReader;
  sourceUsedByCheck_ = result.readerUsed;
  attempt = {result.written, result.reason, result.warnings, result.copyNotWritten};
  reason = result.reason;
  kitWarnings = result.warnings;
  if (copyNotWritten) *copyNotWritten = result.copyNotWritten;
  return result.written;
}

// Opens drawing i directly or from a re-saved copy (warning about what the copy could not
// keep). No re-save is tried for a file that
// cannot be read at all, for a release the kit does not read either, or without the kit.
// refusal tells a drawing that could not be read (Invalid file, Not supported) from one
// whose re-saved copy still cannot be opened (Failed).
bool ConversionRun::OpenDrawing(std::size_t i, TemporaryCopy& copy, DrawingState& refusal) {
  const std::filesystem::path& input = job_.inputs[i];
  std::string reason;
  copyAttempt_.reset();
  bool opened = OpenFirst(input, reason);
  if (!opened && services_.source.OpenEndedForResave()) {
    if (OpenCopyInstead(i, copy)) return true;
    opened = services_.source.Open(input, reason);  // whole, as if the copy was never tried
  }
  if (opened) {
    if (OpenDrawnDrawing(i, copy, reason)) return true;
    refusal = DrawingState::InvalidFile;
    RefuseDrawing(reason, "", refusal);
    return false;
  }
  if (services_.source.RefusalIsInstallation()) {
    // The program, not the drawing, is at fault: said once, and the run ends here.
    refusal = DrawingState::Failed;
    problem_ = std::string(DrawingStateText(refusal)) + ": " + reason;
    installationLacks_ = true;
    return false;
  }
  const std::string release = services_.source.RefusedRelease();
  if (RanOutOfMemory(reason, "")) return RefuseForMemory(reason, "", refusal);
  if (!services_.source.RefusalWantsResave() || !services_.kit.Available()) {
    refusal = release.empty() ? DrawingState::InvalidFile : DrawingState::NotSupported;
    RefuseDrawing(reason, "", refusal);
    return false;
  }
  std::string kitReason;
  bool copyNotWritten = false;
  if (!MakeResavedCopy(input, copy, kitReason, kitWarnings_, &copyNotWritten)) {
    if (copyNotWritten) {
      // The program, not the drawing, could not go on: said as such, with no advice to repair.
      refusal = DrawingState::Failed;
      problem_ = std::string(DrawingStateText(refusal)) + ": " + CopyNotWritten(kitReason).Text();
      return false;
    }
    if (RanOutOfMemory(reason, kitReason)) return RefuseForMemory(reason, kitReason, refusal);
    refusal = KitRefusesNewerRelease(kitReason) ? DrawingState::NotSupported : DrawingState::InvalidFile;
    RefuseDrawing(reason, kitReason, refusal);
    return false;
  }
  std::string copyReason;
  if (OpenResavedCopy(i, copy, copyReason)) return true;
  refusal = DrawingState::Failed;
  problem_ = std::string(DrawingStateText(refusal)) + ": " +
             CopyRefusal(copyReason).Text();
  return false;
}

// Opens input, ending early when the source knows the drawing holds what the kit's copy
// keeps and the kit is there to make that copy.
bool ConversionRun::OpenFirst(const std::filesystem::path& input, std::string& reason) {
  services_.source.SetEndOpenForResave(services_.kit.Available());
  const bool opened = services_.source.Open(input, reason);
  services_.source.SetEndOpenForResave(false);
  return opened;
}

// Drawing i's open ended where the source knew that its re-saved copy keeps more: the copy
// is made and opened in its place. False when it cannot be; the drawing is then opened whole
// and goes the road it goes without the early end, where the copy's attempt is not made again.
bool ConversionRun::OpenCopyInstead(std::size_t i, TemporaryCopy& copy) {
  std::string kitReason, copyReason;
  return MakeResavedCopy(job_.inputs[i], copy, kitReason, kitWarnings_) &&
         OpenResavedCopy(i, copy, copyReason);
}

// Drawing i is open as the source read it. When the source leaves out what a re-saved copy
// carries (solids of a newer model format, surfaces), the copy is opened in its place; when the copy
// cannot be made or opened, the drawing itself is drawn with what it leaves out. False, with
// reason, only when the drawing cannot be opened again after its copy failed.
bool ConversionRun::OpenDrawnDrawing(std::size_t i, TemporaryCopy& copy, std::string& reason) {
  if (services_.source.ResaveKeepsMore() && services_.kit.Available()) {
    std::string kitReason;
    bool copyNotWritten = false;
    if (MakeResavedCopy(job_.inputs[i], copy, kitReason, kitWarnings_, &copyNotWritten)) {
      if (OpenResavedCopy(i, copy, reason)) return true;
      if (!services_.source.Open(job_.inputs[i], reason)) return false;
    } else {
      if (sourceUsedByCheck_ && !services_.source.Open(job_.inputs[i], reason))
        return false;  // the check of a refused copy closed the drawing, which opens no more
      // Why the solids the copy keeps are left out: the kit's or the system's own reason (a
      // surface left out is told by its own line).
      if (services_.source.ResaveKeepsNewerSolids())
        HoldOpenWarning(std::string(copyNotWritten ? kNewerSolidsCopyNotWritten : kNewerSolidsCopyNotMade) + ": " +
                        kitReason);
    }
  }
  WarnAboutMending(i);
  return true;
}

// Opens the re-saved copy of drawing i in its place, warning about what the copy could not
// keep and what it needed mending for. False, with reason, when the copy does not open.
bool ConversionRun::OpenResavedCopy(std::size_t i, TemporaryCopy& copy, std::string& reason) {
  if (!std::exchange(copyOpen_, false) && !services_.source.Open(copy.path, reason)) return false;
  const auto [first, last] = LayoutsToConvert(services_.source.Layouts());
  const std::string_view newest = NewestReadRelease(services_.kit.Available()).name;
  CopyWarningsTold warnings = CopyWarnings(kitWarnings_, services_.source.Warnings(first, last), newest);
  for (const UserReason& reason : warnings.told) HoldOpenWarning(reason.details, reason.Text());
  openTextCut_ = std::move(warnings.textsDrawnCut);
  openTextCutDetails_ = std::move(warnings.textsDrawnCutDetails);
  return true;
}

// The problem of a drawing refused as refusal says, led by the state, in a user's words: a
// release this program cannot read gets the newest it reads; any other refusal its problem
// and what to do, with the source's and the kit's (kitReason, when it tried) own reasons as
// details.
// A drawing that could not be read for memory: failed, the machine at fault. False.
bool ConversionRun::RefuseForMemory(const std::string& reason, const std::string& kitReason, DrawingState& refusal) {
  refusal = DrawingState::Failed;
  problem_ = std::string(DrawingStateText(refusal)) + ": " + OutOfMemory(reason, kitReason).Text();
  return false;
}

void ConversionRun::RefuseDrawing(const std::string& reason, const std::string& kitReason,
                                  DrawingState& refusal) {
  const bool kit = services_.kit.Available();
  problem_ = std::string(DrawingStateText(refusal)) + ": ";
  if (refusal == DrawingState::NotSupported && kitReason.empty())
    problem_ += reason + RefusedReleaseAdvice(services_.source.RefusedRelease(), kit);
  else
    problem_ += ReadingRefusal(reason, kitReason, NewestReadRelease(kit).name).Text();
}

// One warning about drawing i in a user's words (text, with the engine's as details): on its row
// when the observer shows it, else on the sink, naming the drawing.
void ConversionRun::Tell(std::size_t i, const std::string& text) {
  messages_.NoteWarning(text);
  if (services_.observer && services_.observer->DrawingWarning(i, text)) return;
  services_.sink.Show(MessageKind::Warning, kMessageCaption, job_.inputs[i].string() + ": " + text);
}

// One warning per thing the open drawing i needed mending for, the entities left out told of
// the pages the run converts only, held back until the pages are drawn; the texts drawn cut
// short are told after the pages, with those the draws cut.
void ConversionRun::WarnAboutMending(std::size_t) {
  const auto [first, last] = LayoutsToConvert(services_.source.Layouts());
  for (const std::string& warning : services_.source.Warnings(first, last)) {
    if (openTextCut_.empty() && ToolkitTextsDrawnCut(warning) > 0) openTextCut_ = warning;
    else HoldOpenWarning(warning);
  }
}

void ConversionRun::HoldOpenWarning(const std::string& raw, std::string text) {
  openWarnings_.push_back({raw, std::move(text)});
}

void ConversionRun::HoldOpenWarning(const std::string& raw) {
  HoldOpenWarning(raw, UserWarning(raw, NewestReadRelease(services_.kit.Available()).name).Text());
}

// Tells the open's warnings held back for drawing i, in their order, but those its failure
// names (named).
void ConversionRun::TellOpenWarnings(std::size_t i, const std::vector<std::string>& named) {
  for (const HeldWarning& warning : std::exchange(openWarnings_, {}))
    if (std::find(named.begin(), named.end(), warning.raw) == named.end()) Tell(i, warning.text);
}

// The entries [first, last) of layouts the run converts: the one layout chosen (a name the
// drawing lacks gives model space), else model space and the paper layouts or the paper
// layouts only.
std::pair<std::size_t, std::size_t> ConversionRun::LayoutsToConvert(const std::vector<std::string>& layouts) const {
  if (!DrawsEveryLayout(run_.layoutChoice)) {
    const std::size_t index = run_.layoutChoice == LayoutChoice::Named ? FindLayoutByName(layouts, run_.layoutName) : 0;
    return {index, index + 1};
  }
  return {run_.layoutChoice == LayoutChoice::PaperOnly ? 1 : 0, layouts.size()};
}

// One warning per thing the drawing's pages left out; a thing left out of several pages is
// named once (with the largest count a page gave), the open's line of texts drawn cut short
// joined to the pages' own.
std::vector<std::string> ConversionRun::DrawingWarnings() {
  return JoinTextsDrawnCut(OncePerDrawing(services_.source.TakeDrawingWarnings()), std::exchange(openTextCut_, {}));
}

// Tells what drawing i's open and pages left out, whether or not the drawing failed (its written
// pages hold what they drew without it): all of it, but what a failure for nothing drawn names,
// which its failure tells once; the kit's words of the texts it cut in its copy join the details
// of the line of texts drawn cut short. With judged, whether the drawing fails so
// (NothingWasDrawn); false without.
bool ConversionRun::TellDrawingWarnings(std::size_t i, bool judged) {
  const std::vector<std::string> drawing = DrawingWarnings();
  std::vector<std::string> named;
  const bool nothingDrawn = judged && NothingWasDrawn(drawing, named);
  TellOpenWarnings(i, named);
  const std::string kitCuts = std::exchange(openTextCutDetails_, {});
  for (const std::string& warning : drawing) {
    if (std::find(named.begin(), named.end(), warning) != named.end()) continue;
    UserReason reason = UserWarning(warning, NewestReadRelease(services_.kit.Available()).name);
    if (ToolkitTextsDrawnCut(warning) > 0) reason.details += kitCuts;
    Tell(i, reason.Text());
  }
  return nothingDrawn;
}

// What the open drawing left out: the entities its open told of leaving out of the pages
// converted, then what its pages left out (pageLeftOut).
std::vector<std::string> ConversionRun::LeftOutOfDrawing(std::vector<std::string> pageLeftOut) const {
  std::vector<std::string> leftOut = services_.source.EntitiesLeftOut(layoutsConverted_.first, layoutsConverted_.second);
  for (std::string& warning : pageLeftOut) leftOut.push_back(std::move(warning));
  return leftOut;
}

// The engine's lines of what a drawing that drew nothing skipped, as its failure's details: the
// first kSkippedLinesListed of them, then how many more there were.
constexpr std::size_t kSkippedLinesListed = 10;

std::string SkippedDetails(const std::vector<std::string>& lines) {
  std::string details;
  for (std::size_t k = 0; k < lines.size() && k < kSkippedLinesListed; ++k) details += (k == 0 ? "" : "; ") + lines[k];
  if (lines.size() > kSkippedLinesListed)
    details += "; and " + std::to_string(lines.size() - kSkippedLinesListed) + " more lines";
  return details;
}

// True, with the drawing's problem, when its pages got no mark while the open or the pages
// left out something of them (what the open left out of them, and pageLeftOut); its PDF
// stays written. The reason is what was left out (those warnings into named), unless the
// pages, leaving out nothing themselves, drew what they hold where they show it and it lay
// outside their sheets and viewports. A drawing that is empty, whose layers hide what it
// holds, whose draws only kept texts cut short, or that left out only what never plots, is
// not a problem.
bool ConversionRun::NothingWasDrawn(std::vector<std::string> pageLeftOut, std::vector<std::string>& named) {
  if (context_.inked) return false;
  std::erase_if(pageLeftOut,
                [](const std::string& warning) { return TellsPageHiddenByLayers(warning) || TellsTextsKeptCut(warning); });
  // What a page drew may be what it left out (a solid it could not read): only pages that
  // left out nothing themselves show that what they drew lay off them.
  const bool drewOffThePages = pageLeftOut.empty() && services_.source.DrewOnPages();
  std::vector<std::string> leftOut = LeftOutOfDrawing(std::move(pageLeftOut));
  if (leftOut.empty()) return false;
  // What never plots (a light) takes nothing from a page: its lines are told on their own, and
  // a drawing that left out nothing else has pages that are empty as the drawing holds them.
  if (!drewOffThePages) {
    std::erase_if(leftOut, [](const std::string& warning) { return TellsNeverPlotted(warning); });
    if (leftOut.empty()) return false;
  }
  UserReason reason = drewOffThePages ? NothingOnThePages()
                                      : NothingDrawn(leftOut, NewestReadRelease(services_.kit.Available()).name);
  if (!drewOffThePages) {
    reason.details = SkippedDetails(leftOut);
    named = leftOut;
  }
  problem_ = std::string(DrawingStateText(DrawingState::Failed)) + ": " + reason.Text();
  return true;
}

bool ConversionRun::WriteOnePage(std::size_t i, OutputDocument* document, BookmarkPlan& plan,
                                 std::size_t index, const std::string& layout) {
  OutputDocument pageDocument;
  if (run_.grouping == OutputGrouping::PerPage) {
    const bool everyLayout = DrawsEveryLayout(run_.layoutChoice);
    pageDocument.Open(everyLayout ? PageOutput(i, layout) : DrawingOutput(i), run_,
                      messages_, job_.stop);
    document = &pageDocument;
  }
  if (!document->usable()) return false;
  bool written = WritePage(*document, setup_, plan, services_.source, index, layout, context_);
  // A document still usable after a page that failed: the layout itself was not drawn.
  if (!written && document->usable() && problem_.empty())
    problem_ = std::string(DrawingStateText(DrawingState::Failed)) + ": " + LayoutFailure(layout).Text();
  if (run_.grouping == OutputGrouping::PerPage) written = Finish(pageDocument) && written;
  return written;
}

bool ConversionRun::WritePages(std::size_t i, OutputDocument* drawingDocument, bool& hadPaper) {
  const std::vector<std::string> layouts = services_.source.Layouts();
  if (layouts.empty()) return false;
  BookmarkPlan plan = MakeBookmarkPlan(run_, job_.inputs[i].filename().string());
  OutputDocument* document =
      run_.grouping == OutputGrouping::Combined ? &combined_ : drawingDocument;
  layoutsConverted_ = LayoutsToConvert(layouts);
  if (!DrawsEveryLayout(run_.layoutChoice)) {
    // A name the drawing lacks is told here, where model space is converted in its place.
    if (run_.layoutChoice == LayoutChoice::Named) ChooseNamedLayout(layouts, run_.layoutName, job_.inputs[i], messages_);
    const std::size_t index = layoutsConverted_.first;
    return WriteOnePage(i, document, plan, index, layouts[index]);
  }
  const std::size_t start = layoutsConverted_.first;
  if (start == 1 && layouts.size() > 1) {
    hadPaper = true;
    ++paperPageCount_;
  }
  bool success = true;
  for (std::size_t index = start; index < layouts.size(); ++index)
    success = WriteOnePage(i, document, plan, index, layouts[index]) && success;
  return success;
}

DrawingState ConversionRun::ConvertOne(std::size_t i) {
  TemporaryCopy copy;
  DrawingState refusal = DrawingState::Failed;
  openTextCut_.clear();
  openTextCutDetails_.clear();
  openWarnings_.clear();
  if (!OpenDrawing(i, copy, refusal)) {
    TellOpenWarnings(i, {});
    return refusal;
  }
  context_.inked = false;
  layoutsConverted_ = {};
  // The document is created only for a drawing that opened, so a drawing that cannot be
  // read never replaces an earlier output of the same name.
  OutputDocument drawingDocument;
  const bool perDrawing = run_.grouping == OutputGrouping::PerDrawing;
  if (perDrawing) drawingDocument.Open(DrawingOutput(i), run_, messages_, job_.stop);
  bool hadPaper = false;
  bool success = WritePages(i, &drawingDocument, hadPaper);
  if (perDrawing) {
    if (drawingDocument.usable() && run_.layoutChoice == LayoutChoice::PaperOnly && !hadPaper)
      drawingDocument.AddEmptyPage(setup_);
    success = Finish(drawingDocument) && success;
  }
  if (TellDrawingWarnings(i, success)) success = false;
  services_.source.Close();
  return success ? DrawingState::Completed : DrawingState::Failed;
}

// Writes one status line per drawing to the console.
class ConsoleObserver : public ConversionObserver {
 public:
  explicit ConsoleObserver(std::ostream& console) : console_(console) {}
  void DrawingStarted(std::size_t, const std::filesystem::path& input) override {
    console_ << "Converting " << input.filename().string() << " ... " << std::flush;
  }
  void DrawingFinished(std::size_t, const std::filesystem::path&, DrawingState state) override {
    console_ << DrawingStateText(state) << '\n' << std::flush;
  }

 private:
  std::ostream& console_;
};

}  // namespace

ConversionSummary ConvertDrawings(const ConversionJob& job, const SettingsSnapshot& settings,
                                  ConversionServices& services) {
  ConversionRun run(job, settings, services);
  return run.Run();
}

ConversionSummary ConvertFromCommandLine(const std::vector<std::filesystem::path>& inputs,
                                         const std::vector<std::filesystem::path>& outputs,
                                         const std::filesystem::path& outputFolder,
                                         std::ostream* console, bool chinese,
                                         const SettingsSnapshot& settings, DrawingSource& source,
                                         KitOperations& kit, MessageSink& sink) {
  ConversionJob job{inputs, outputs, outputFolder, chinese, &StopRequested(), &StopRequested()};
  if (MakeRunSetup(settings, inputs.size()).grouping != OutputGrouping::Combined) {
    for (const std::string& note : SeparateSharedOutputs(job.inputs, job.outputs))
      if (console) *console << note << '\n' << std::flush;
  }
  std::optional<ConsoleObserver> observer;
  if (console) observer.emplace(*console);
  ConversionServices services{source, kit, sink, observer ? &*observer : nullptr};
  return ConvertDrawings(job, settings, services);
}
