// The dialog's conversion worker: one thread that converts the list's drawings with a copy of
// the settings and reports each step to the dialog without ever waiting for it.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "frontend/convert/conversion.h"
#include "frontend/convert/drawing_source.h"
#include "frontend/convert/kit_resave.h"
#include "frontend/convert/message_sink.h"
#include "frontend/settings/settings_values.h"

// What the worker tells about one drawing when it has ended.
struct DrawingReport {
  DrawingState state = DrawingState::Completed;
  // Why the drawing failed ("" when it did not).
  std::string problem;
  // What it needed mending for or its pages left out, and every message met while it was
  // converted (an output file that cannot be written), once each, in order.
  std::vector<std::string> warnings;
  // The PDF files written for the drawing, in order (none in a combined run).
  std::vector<WrittenPdf> pdfs;
};

// What the worker reports, in this order: per drawing DrawingStarted then DrawingFinished,
// run messages meanwhile, RunFinished last. Nothing of it asks the user anything: the dialog
// shows it in the rows and at the end of the run. Called on the worker thread: an
// implementation hands the report to the dialog's thread (a queued signal) and returns at
// once.
class WorkerEvents {
 public:
  virtual ~WorkerEvents() = default;
  virtual void DrawingStarted(std::size_t row, const std::string& path) = 0;
  virtual void DrawingFinished(std::size_t row, const DrawingReport& report) = 0;
  // A message of the run that belongs to no drawing ("Can't create file ..." of the combined
  // PDF, the init data message); each text is reported once per run.
  virtual void Message(MessageKind kind, const std::string& caption, const std::string& text) = 0;
  // The run has ended (normally or stopped) after writing the files written; the worker
  // touches nothing afterwards.
  virtual void RunFinished(const std::vector<std::string>& written) = 0;
};

// Starts and stops the dialog's conversions; the dialog's rules use it through this interface
// so that tests can replace the thread.
class ConversionRunner {
 public:
  virtual ~ConversionRunner() = default;
  // Starts converting paths with settings; false when a run is going on or no thread could
  // be started.
  virtual bool Start(const SettingsSnapshot& settings, std::vector<std::string> paths) = 0;
  // Asks the run to stop after the drawing it is converting.
  virtual void RequestStop() = 0;
  // Waits until the thread of the last run has ended (after its RunFinished, at once).
  virtual void Join() = 0;
};

// The real worker: a std::thread running ConvertDrawings. The engines are shared by every run
// and used by one thread at a time; events must outlive the worker.
class ConversionWorker : public ConversionRunner {
 public:
  ConversionWorker(DrawingSource& source, KitOperations& kit, WorkerEvents& events, bool chinese);
  // Asks a running conversion to stop and waits for its current drawing; never kills it.
  ~ConversionWorker() override;

  bool Start(const SettingsSnapshot& settings, std::vector<std::string> paths) override;
  void RequestStop() override { cancel_ = true; }
  void Join() override;
  bool Running() const { return running_; }

 private:
  void Run(SettingsSnapshot settings, std::vector<std::string> paths);

  DrawingSource& source_;
  KitOperations& kit_;
  WorkerEvents& events_;
  bool chinese_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> running_{false};
  std::thread thread_;
};
