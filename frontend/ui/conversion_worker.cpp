#include "frontend/ui/conversion_worker.h"

#include <algorithm>
#include <exception>
#include <set>
#include <system_error>
#include <utility>


namespace {

// The toolkit's refusal when its init data file is missing: a message of the run as well as
// the reason of every row it fails.
constexpr std::string_view kLostInitData = "Lost cvt.dat";

// Adds text to list unless the list holds it already.
void AddOnce(std::vector<std::string>& list, std::string text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

// Turns a run's progress into the worker's events. Whatever is said while a drawing is
// converted (its warnings, the messages of the sink) goes into that drawing's report;
// messages outside a drawing are the run's, each distinct text once.
class RunReporter : public ConversionObserver, public MessageSink {
 public:
  explicit RunReporter(WorkerEvents& events) : events_(events) {}

  void DrawingStarted(std::size_t index, const std::filesystem::path& input) override {
    Flush();
    row_ = index;
    input_ = input.string();
    report_ = {};
    inDrawing_ = true;
    finished_ = false;
    events_.DrawingStarted(index, input_);
  }
  void DrawingFinished(std::size_t, const std::filesystem::path&, DrawingState state) override {
    // The problem, when there is one, comes next: the report goes with it, or before the
    // next drawing starts, or at the end of the run.
    report_.state = state;
    finished_ = true;
  }
  bool DrawingProblem(std::size_t, const std::string& problem) override {
    if (const std::size_t at = problem.find(kLostInitData); at != std::string::npos)
      RunMessage(MessageKind::Error, kMessageCaption, problem.substr(at));
    report_.problem = problem;
    Flush();
    return true;
  }
  bool DrawingWarning(std::size_t, const std::string& warning) override {
    AddOnce(report_.warnings, warning);
    return true;
  }
  void PdfWritten(const WrittenPdf& pdf) override {
    if (inDrawing_ && !finished_) report_.pdfs.push_back(pdf);
  }
  void Show(MessageKind kind, std::string_view caption, std::string_view text) override {
    if (!inDrawing_) return RunMessage(kind, caption, text);
    // The row names the drawing already.
    const std::string prefix = input_ + ": ";
    if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    AddOnce(report_.warnings, std::string(text));
  }
  // A message of the run as a whole, once per distinct text.
  void RunMessage(MessageKind kind, std::string_view caption, std::string_view text) {
    std::string key = std::string(caption) + '\n' + std::string(text);
    if (shown_.insert(std::move(key)).second)
      events_.Message(kind, std::string(caption), std::string(text));
  }
  // Sends the last drawing's report when it has ended and was not sent yet.
  void Flush() {
    if (!inDrawing_ || !finished_) return;
    inDrawing_ = false;
    events_.DrawingFinished(row_, report_);
  }

 private:
  WorkerEvents& events_;
  std::set<std::string> shown_;
  std::size_t row_ = 0;
  std::string input_;
  DrawingReport report_;
  bool inDrawing_ = false;  // between a drawing's start and the sending of its report
  bool finished_ = false;   // the drawing has its state
};

}  // namespace

ConversionWorker::ConversionWorker(DrawingSource& source, KitOperations& kit, WorkerEvents& events,
                                   bool chinese)
    : source_(source), kit_(kit), events_(events), chinese_(chinese) {}

ConversionWorker::~ConversionWorker() {
  RequestStop();
  Join();
}

bool ConversionWorker::Start(const SettingsSnapshot& settings, std::vector<std::string> paths) {
  if (running_) return false;
  Join();  // the thread of an earlier run has sent its last event
  cancel_ = false;
  running_ = true;
  try {
    thread_ = std::thread(&ConversionWorker::Run, this, settings, std::move(paths));
  } catch (const std::system_error&) {
    running_ = false;
    return false;
  }
  return true;
}

void ConversionWorker::Join() {
  if (thread_.joinable()) thread_.join();
}

void ConversionWorker::Run(SettingsSnapshot settings, std::vector<std::string> paths) {
  RunReporter reporter(events_);
  ConversionJob job;
  job.inputs.assign(paths.begin(), paths.end());
  job.chinese = chinese_;
  job.cancel = &cancel_;
  ConversionServices services{source_, kit_, reporter, &reporter};
  std::vector<std::string> written;
  try {
    for (const std::filesystem::path& file : ConvertDrawings(job, settings, services).written)
      written.push_back(file.string());
  } catch (const std::exception& error) {  // out of memory: the run ends, the dialog goes on
    reporter.RunMessage(MessageKind::Error, kMessageCaption,
                        std::string("The conversion stopped: ") + error.what());
  }
  reporter.Flush();
  running_ = false;
  events_.RunFinished(written);
}
