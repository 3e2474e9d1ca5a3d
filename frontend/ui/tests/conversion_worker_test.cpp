/*
 * Runs the real ConversionWorker thread over a fake drawing source and a fake kit, and compares
 * the events it reports, written as text lines, with the expected ones. The worker calls EventLog
 * from its own thread while the test waits in WaitForEnd, so a mutex guards the lines and a
 * condition variable signals the end of a run. The PDFs are written to a temporary folder, where
 * some tests also look for them. Tests that need the worker in the middle of a run wrap the source
 * in a HoldingSource, act while the drawing is held, then release it.
 */
#include "frontend/ui/conversion_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "frontend/convert/tests/fake_engines.h"
#include "frontend/pdf/tests/pdf_test_support.h"
#include "frontend/ui/tests/holding_source.h"

namespace fs = std::filesystem;

namespace {

// Keeps the worker's events as lines, in order; waits for the end of a run.
class EventLog : public WorkerEvents {
 public:
  void DrawingStarted(std::size_t row, const std::string& path) override {
    Add("start " + std::to_string(row) + " " + fs::path(path).filename().string());
  }
  // One line holds the whole report: " | " starts the problem, " ! " each warning and " > " each
  // PDF with its page count. A drawing converted with one warning reads "done 0 Completed !
  // warning > a.pdf 1".
  void DrawingFinished(std::size_t row, const DrawingReport& report) override {
    std::string line = "done " + std::to_string(row) + " " + DrawingStateText(report.state);
    if (!report.problem.empty()) line += " | " + report.problem;
    for (const std::string& warning : report.warnings) line += " ! " + warning;
    for (const WrittenPdf& pdf : report.pdfs)
      line += " > " + pdf.file.filename().string() + " " + std::to_string(pdf.pages);
    Add(line);
  }
  // Keeps the caption and the first line of the text. A text without a line break is kept whole,
  // since find then returns npos and substr takes everything.
  void Message(MessageKind, const std::string& caption, const std::string& text) override {
    Add("box " + caption + ": " + text.substr(0, text.find('\n')));
  }
  // Add locks the same mutex, which is not recursive, so it has to return before the lock is taken
  // here. The flag is set after the last line is stored, so a waiter that sees it also finds that
  // line.
  void RunFinished(const std::vector<std::string>& written) override {
    std::string line = "finished";
    for (const std::string& file : written) line += " " + fs::path(file).filename().string();
    Add(line);
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    wake_.notify_all();
  }
  // Takes the lines and clears the flag, so the same log serves the next run. If no end comes
  // within 30 seconds the test is marked as failed, and the lines so far are returned instead of
  // hanging.
  std::vector<std::string> WaitForEnd() {
    std::unique_lock<std::mutex> lock(mutex_);
    EXPECT_TRUE(wake_.wait_for(lock, std::chrono::seconds(30), [this] { return finished_; }));
    finished_ = false;
    return std::exchange(lines_, {});
  }

 private:
  void Add(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(std::move(line));
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::string> lines_;
  bool finished_ = false;
};

// Refuses every drawing as the toolkit does when its init data file is missing.
class NoInitDataSource : public converttest::FakeSource {
 public:
  // The blank line in the reason matters to the test: the log keeps what stands before it, "Lost
  // cvt.dat".
  bool Open(const fs::path&, std::string& reason) override {
    reason = "Lost cvt.dat\n\nThe toolkit's init data file was not found.";
    return false;
  }
  bool RefusalWantsResave() const override { return false; }
  bool RefusalIsInstallation() const override { return true; }
};

// The source knows a.dwg and c.dxf, so any other name is refused, and the kit that could re-save a
// refused drawing fails to start. Tests make their worker as a local, so it is destroyed, and its
// thread joined, before the fixture members it works with.
class ConversionWorkerTest : public ::testing::Test {
 protected:
  ConversionWorkerTest() {
    source_.drawings = {{"a.dwg", {}}, {"c.dxf", {}}};
    kit_.startFails = true;
    settings_.outputFolder = folder_.file("out").string();
  }
  // Creates the files on disk with a single byte. Whether one opens as a drawing is decided by its
  // name in source_.drawings, not by this content.
  std::vector<std::string> Inputs(std::initializer_list<const char*> names) {
    std::vector<std::string> paths;
    for (const char* name : names) {
      paths.push_back(folder_.file(name).string());
      std::ofstream(paths.back()) << "x";
    }
    return paths;
  }

  pdftest::TempFolder folder_;
  converttest::FakeSource source_;
  converttest::FakeKit kit_;
  SettingsSnapshot settings_;
  EventLog events_;
};

// Whatever is said about a drawing (its problem, its warnings, a message of the sink met
// while converting it) goes with its row's report, nothing as a box; the end names the files
// written.
TEST_F(ConversionWorkerTest, ReportsEachRowWithItsReasonsThenTheFilesWritten) {
  source_.pageWarnings = {"3DSOLID 2A: its SAT version 20800 is not supported"};
  settings_.outputLayout = 2;
  settings_.outputLayoutName = "Plot";  // no drawing has it: the sink warns, naming the drawing
  settings_.outputPdfFileNameOpt = 0;   // a second run replaces the files
  const std::string noPlot = "the drawing has no layout named \"Plot\"; the model space is converted instead.";
  ConversionWorker worker(source_, kit_, events_, false);
  ASSERT_TRUE(worker.Start(settings_, Inputs({"a.dwg", "b.dwg", "c.dxf"})));
  const std::vector<std::string> lines = events_.WaitForEnd();
  // Three drawings give a start and a done line each, and the run one finished line: 3 * 2 + 1 =
  // 7.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "start 0 a.dwg");
  // The raw page warning is turned into advice for the user, with the original text kept on the
  // "Details:" line.
  const std::string solid =
      "a 3D solid of a newer format was left out. Open the drawing in your CAD program, save it "
      "as DWG 2010 or older, and convert that file.\nDetails: 3DSOLID 2A: its SAT version 20800 "
      "is not supported";
  EXPECT_EQ(lines[1], "done 0 Completed ! " + noPlot + " ! " + solid + " > a.pdf 1");
  EXPECT_EQ(lines[2], "start 1 b.dwg");
  // The source does not know b.dwg and the kit does not start, so the details join both reasons.
  // The run goes on to c.dxf all the same.
  EXPECT_EQ(lines[3], "done 1 Invalid file | Invalid file: the drawing cannot be read. Open it in "
                      "your CAD program, let it repair the drawing (audit or recover), save it and "
                      "convert it again.\nDetails: not a drawing; the drawing kit: no kit here");
  EXPECT_EQ(lines[4], "start 2 c.dxf");
  EXPECT_EQ(lines[5], "done 2 Completed ! " + noPlot + " ! " + solid + " > c.pdf 1");
  EXPECT_EQ(lines[6], "finished a.pdf c.pdf");
  EXPECT_TRUE(fs::exists(folder_.file("out/a.pdf")));
  // A second run on the same worker.
  source_.pageWarnings.clear();
  settings_.outputLayout = 0;
  // The end was reported from the worker's own thread, so Start has to accept a new run as soon as
  // that event has arrived.
  ASSERT_TRUE(worker.Start(settings_, Inputs({"a.dwg"})));
  EXPECT_EQ(events_.WaitForEnd(), (std::vector<std::string>{"start 0 a.dwg", "done 0 Completed > a.pdf 1", "finished a.pdf"}));
  // The default renaming keeps the earlier file: the report names the new one and its pages.
  settings_.outputPdfFileNameOpt = 1;
  settings_.outputLayout = 1;  // every layout, one PDF
  // a.pdf is still there from the earlier runs, so the new file becomes a_2.pdf. One named layout
  // gives two pages, where the same drawing without any gave one.
  source_.drawings["a.dwg"] = {"Sheet"};
  ASSERT_TRUE(worker.Start(settings_, Inputs({"a.dwg"})));
  const std::vector<std::string> renamed = events_.WaitForEnd();
  ASSERT_EQ(renamed.size(), 3u);
  EXPECT_EQ(renamed[1], "done 0 Completed > a_2.pdf 2");
}

// The missing init data file is the installation's fault, not the drawings': the run says so
// once and ends at the first drawing.
TEST_F(ConversionWorkerTest, TheInitDataMessageComesOnceAndEndsTheRun) {
  NoInitDataSource source;
  ConversionWorker worker(source, kit_, events_, false);
  ASSERT_TRUE(worker.Start(settings_, Inputs({"a.dwg", "c.dxf"})));
  const std::vector<std::string> lines = events_.WaitForEnd();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "box Mireval: Lost cvt.dat"), 1);
  // One done line for two inputs shows that c.dxf was not reached.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("done"); }),
            1);
  EXPECT_EQ(kit_.starts, 0) << "no re-save is tried";
}

// Waiting until the drawing is held makes sure the run is in progress when the second Start comes.
// The stop is requested before the release, so the worker cannot get to c.dxf first. The exact
// list also shows that the refused Start left no events.
TEST_F(ConversionWorkerTest, StopEndsAfterTheCurrentDrawingAndASecondStartIsRefused) {
  uitest::HoldingSource holding(source_);
  ConversionWorker worker(holding, kit_, events_, false);
  ASSERT_TRUE(worker.Start(settings_, Inputs({"a.dwg", "c.dxf"})));
  while (!holding.Holding()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(worker.Start(settings_, Inputs({"c.dxf"})));
  worker.RequestStop();
  holding.Release();
  EXPECT_EQ(events_.WaitForEnd(),
            (std::vector<std::string>{"start 0 a.dwg", "done 0 Completed > a.pdf 1", "finished a.pdf"}));
}

TEST_F(ConversionWorkerTest, DestroyingTheWorkerStopsAndWaitsForTheCurrentDrawing) {
  uitest::HoldingSource holding(source_);
  {
    ConversionWorker worker(holding, kit_, events_, false);
    ASSERT_TRUE(worker.Start(settings_, Inputs({"a.dwg", "c.dxf"})));
    while (!holding.Holding()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The destructor waits for a drawing that is still held, so another thread has to release it;
    // the short sleep lets this thread get into the destructor first.
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      holding.Release();
    });
    release.detach();
  }  // joins here, after the first drawing
  // The start, done and finished lines of the first drawing are already in the log here, because
  // the worker was joined at the end of the block.
  EXPECT_EQ(events_.WaitForEnd().size(), 3u);
  EXPECT_TRUE(fs::exists(folder_.file("out/a.pdf")));
  EXPECT_FALSE(fs::exists(folder_.file("out/c.pdf")));
}

}  // namespace
