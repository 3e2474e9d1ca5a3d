// The per-file conversion loop shared by the command line and the dialog's worker: every
// drawing is opened (after a kit re-save when the drawing source cannot open it, or when it
// leaves out what the re-saved copy keeps), its chosen
// layouts become PDF pages grouped as the settings say, and its state is reported.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/convert/drawing_source.h"
#include "frontend/convert/kit_resave.h"
#include "frontend/convert/message_sink.h"
#include "frontend/settings/settings_values.h"

// The state of one drawing after the run. NotSupported: a drawing of a release this program
// cannot read (the user can save it in a release it reads).
enum class DrawingState { Completed, Failed, InvalidFile, NotSupported };

// "Completed", "Failed", "Invalid file" or "Not supported".
const char* DrawingStateText(DrawingState state);

// A PDF file finished and the number of its pages.
struct WrittenPdf {
  std::filesystem::path file;
  std::size_t pages = 0;
};

// Hears about each drawing as the loop reaches it (the console, the dialog's list).
class ConversionObserver {
 public:
  virtual ~ConversionObserver() = default;
  // Before drawing index (input path) is converted.
  virtual void DrawingStarted(std::size_t index, const std::filesystem::path& input) {}
  // After it, with its state.
  virtual void DrawingFinished(std::size_t index, const std::filesystem::path& input,
                               DrawingState state) {}
  // Why drawing index failed ("Invalid file: ..."), after DrawingFinished. True when the
  // observer shows it itself (the dialog's row); false sends it to the message sink.
  virtual bool DrawingProblem(std::size_t index, const std::string& problem) { return false; }
  // Something drawing index needed mending for or its pages left out, one line without the
  // drawing's name, before DrawingFinished. True when the observer shows it itself (the
  // dialog's row); false sends it to the message sink as "<path>: <warning>.".
  virtual bool DrawingWarning(std::size_t index, const std::string& warning) { return false; }
  // A PDF file was finished: one of the drawing being converted, or after the last drawing
  // the combined PDF of the run.
  virtual void PdfWritten(const WrittenPdf& pdf) {}
};

// What to convert.
struct ConversionJob {
  std::vector<std::filesystem::path> inputs;
  // One output path per input (the command line), or empty: the names come from the
  // settings ("OutputFolder", "OutputFile", renaming) as the dialog's worker makes them.
  std::vector<std::filesystem::path> outputs;
  // The command line's output folder: where a combined PDF of several inputs is named
  // after the time.
  std::filesystem::path outputFolder;
  bool chinese = false;  // quality rule of Chinese-language systems
  // Read after every drawing; when true the run stops there. Null: never cancelled.
  const std::atomic<bool>* cancel = nullptr;
  // Read while a document is written; when true that document is discarded, not finished
  // (a stop by signal). Null: documents are always finished.
  const std::atomic<bool>* stop = nullptr;
};

// The engines and outlets a run uses.
struct ConversionServices {
  DrawingSource& source;
  KitOperations& kit;
  MessageSink& sink;
  ConversionObserver* observer = nullptr;
};

// The outcome of a run.
struct ConversionSummary {
  std::vector<DrawingState> states;  // one per drawing reached, in order
  // One per drawing reached: why it did not convert (its reason, or the first line of the
  // first error shown while it was converted), "" for a drawing that converted.
  std::vector<std::string> problems;
  // One per drawing reached: what of it needed mending or was left out, a warning a line
  // without the drawing's name, as shown.
  std::vector<std::vector<std::string>> warnings;
  // Whether drawing i was warned about.
  bool Warned(std::size_t i) const;
  bool cancelled = false;            // stopped before the end of the list
  // Why the run stopped by itself before the end ("" for a stop asked for): the drawing
  // source cannot open any drawing (the program's data file is missing).
  std::string stopReason;
  std::vector<std::filesystem::path> written;  // the PDF files finished, in order
  // True when every drawing of the list was reached and converted.
  bool AllCompleted(std::size_t listSize) const;
};

// Converts the drawings of job with the settings snapshot. Outputs of drawings that fail are
// never left half-written; a combined PDF without any converted drawing is removed. Never
// throws for bad drawings; the job's lists must have equal length when outputs is not empty
// (otherwise every drawing fails).
ConversionSummary ConvertDrawings(const ConversionJob& job, const SettingsSnapshot& settings,
                                  ConversionServices& services);

// The output path of one layout page: path with "_" and the layout name inserted before the
// extension of its file name (at the end when it has none). Path separators and control
// characters of the layout name become '_'.
std::filesystem::path InsertLayoutName(const std::filesystem::path& path,
                                       const std::string& layoutName);

// The command line's conversion: the pairs of inputs and outputs, the output folder for a
// combined PDF of several inputs. Unless the drawings go into one PDF, outputs shared by two
// drawings are first told apart (SeparateSharedOutputs), so no PDF replaces another of the
// run. Unless console is null, each such renaming is written to it as a line, then one line
// per drawing: "Converting <file name> ... <state>". The run stops once StopRequested() is set
// (by SIGTERM, SIGINT or SIGHUP), discarding the document it was writing. Returns the summary.
ConversionSummary ConvertFromCommandLine(const std::vector<std::filesystem::path>& inputs,
                                         const std::vector<std::filesystem::path>& outputs,
                                         const std::filesystem::path& outputFolder,
                                         std::ostream* console, bool chinese,
                                         const SettingsSnapshot& settings, DrawingSource& source,
                                         KitOperations& kit, MessageSink& sink);
