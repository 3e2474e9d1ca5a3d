#include "frontend/ui/conversion_worker.h"

#include <exception>
#include <set>
#include <system_error>
#include <utility>


namespace {

// The toolkit's refusal when its init data file is missing: shown as a box once per run as
// well as in the rows it fails.
constexpr std::string_view kLostInitData = "Lost cvt.dat";

// Hands each distinct message of a run to the events once.
class OncePerRunSink : public MessageSink {
 public:
  explicit OncePerRunSink(WorkerEvents& events) : events_(events) {}
  void Show(MessageKind kind, std::string_view caption, std::string_view text) override {
    std::string key = std::string(caption) + '\n' + std::string(text);
    if (shown_.insert(std::move(key)).second)
      events_.Message(kind, std::string(caption), std::string(text));
  }

 private:
  WorkerEvents& events_;
  std::set<std::string> shown_;
};

// Turns the conversion's progress into the worker's events; a drawing's problem becomes its
// row's detail instead of a box.
class RowObserver : public ConversionObserver {
 public:
  RowObserver(WorkerEvents& events, MessageSink& sink) : events_(events), sink_(sink) {}
  void DrawingStarted(std::size_t index, const std::filesystem::path& input) override {
    FlushPending();
    events_.DrawingStarted(index, input.string());
  }
  void DrawingFinished(std::size_t index, const std::filesystem::path&,
                       DrawingState state) override {
    // The problem, when there is one, arrives next; the row is sent with it, or before the
    // next drawing starts, or at the end of the run.
    pending_ = {index, DrawingStateText(state)};
    reported_ = false;
  }
  bool DrawingProblem(std::size_t index, const std::string& problem) override {
    if (problem.find(kLostInitData) != std::string::npos)
      sink_.Show(MessageKind::Error, kMessageCaption, problem.substr(problem.find(kLostInitData)));
    Send(problem);
    return true;
  }
  // Sends the last finished row when no problem followed it.
  void FlushPending() {
    if (!reported_) Send({});
  }

 private:
  void Send(const std::string& problem) {
    if (reported_) return;
    reported_ = true;
    events_.DrawingFinished(pending_.first, pending_.second, problem);
  }

  WorkerEvents& events_;
  MessageSink& sink_;
  std::pair<std::size_t, std::string> pending_;
  bool reported_ = true;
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
  OncePerRunSink sink(events_);
  RowObserver observer(events_, sink);
  ConversionJob job;
  job.inputs.assign(paths.begin(), paths.end());
  job.chinese = chinese_;
  job.cancel = &cancel_;
  ConversionServices services{source_, kit_, sink, &observer};
  try {
    ConvertDrawings(job, settings, services);
  } catch (const std::exception& error) {  // out of memory: the run ends, the dialog goes on
    sink.Show(MessageKind::Error, kMessageCaption,
              std::string("The conversion stopped: ") + error.what());
  }
  observer.FlushPending();
  running_ = false;
  events_.RunFinished();
}
