/*
 * Prints the closing report of a batch run: lists of failed, warned and unreached drawings, then
 * one summary line. WriteBatchReport counts the outcomes first, and the failed and warned counts
 * decide whether those two lists appear. The lists rely on states, problems and warnings sharing
 * the index of inputs, with states ending where the run stopped.
 */
#include "frontend/app/batch_report.h"

#include <algorithm>
#include <string>

namespace {

namespace fs = std::filesystem;

// A drawing as the report names it: relative to the input folder when it lies inside it.
std::string Shown(const fs::path& input, const fs::path& inputFolder) {
  if (inputFolder.empty()) return input.string();
  // Compares path text only, without touching the disk. With /in as the folder, /in/sub/c.dwg
  // becomes sub/c.dwg, while /other/x.dwg would begin with ".." and is shown as given. An empty
  // result means no relative form exists.
  const fs::path relative = input.lexically_relative(inputFolder);
  if (relative.empty() || *relative.begin() == "..") return input.string();
  return relative.string();
}

// warned is a subset of converted, not a separate outcome, so it must not be added to the others
// for a total.
struct Counts {
  std::size_t converted = 0, warned = 0, failed = 0, notReached = 0;
};

Counts CountStates(const BatchRun& run) {
  Counts counts;
  const ConversionSummary& summary = run.summary;
  for (std::size_t i = 0; i < summary.states.size(); ++i) {
    if (summary.states[i] != DrawingState::Completed) {
      ++counts.failed;
    } else {
      ++counts.converted;
      if (summary.Warned(i)) ++counts.warned;
    }
  }
  // The sizes are unsigned, so min keeps the subtraction from wrapping: 5 inputs and 3 states
  // leave 2, and more states than inputs give 0.
  counts.notReached = run.inputs.size() - std::min(run.inputs.size(), summary.states.size());
  return counts;
}

void WriteFailed(std::ostream& out, const BatchRun& run, std::size_t failed) {
  if (failed == 0) return;
  out << "Failed:\n";
  const ConversionSummary& summary = run.summary;
  for (std::size_t i = 0; i < summary.states.size() && i < run.inputs.size(); ++i) {
    if (summary.states[i] == DrawingState::Completed) continue;
    // The problem's first line; its details are on the drawing's own message.
    const bool known = i < summary.problems.size() && !summary.problems[i].empty();
    // Without a line break, find returns npos and substr keeps the whole text.
    const std::string problem = known ? summary.problems[i].substr(0, summary.problems[i].find('\n'))
                                      : std::string(DrawingStateText(summary.states[i]));
    out << "  " << Shown(run.inputs[i], run.inputFolder) << ": " << problem << '\n';
  }
}

// The warnings of every drawing that converted with warnings, a line each, as the dialog's row
// lists them (a drawing that failed shows its problem above).
void WriteWarned(std::ostream& out, const BatchRun& run, std::size_t warned) {
  if (warned == 0) return;
  out << "Completed with warnings:\n";
  const ConversionSummary& summary = run.summary;
  for (std::size_t i = 0; i < summary.states.size() && i < run.inputs.size(); ++i) {
    if (summary.states[i] != DrawingState::Completed) continue;
    // A drawing with two warnings gets two lines here but counts once in the summary.
    for (const std::string& warning : summary.warnings[i])
      out << "  " << Shown(run.inputs[i], run.inputFolder) << ": " << warning.substr(0, warning.find('\n')) << '\n';
  }
}

void WriteNotReached(std::ostream& out, const BatchRun& run) {
  if (run.summary.states.size() >= run.inputs.size()) return;
  const std::string& why = run.summary.stopReason;
  out << "Not reached (" << (why.empty() ? std::string("the run was stopped") : why) << "):\n";
  for (std::size_t i = run.summary.states.size(); i < run.inputs.size(); ++i)
    out << "  " << Shown(run.inputs[i], run.inputFolder) << '\n';
}

std::string WhereWritten(const BatchRun& run) {
  const std::vector<fs::path>& written = run.summary.written;
  // Tested first, so that written[0] exists below. An empty output folder is shown as ".", the
  // current folder.
  if (written.empty()) return "no PDF written";
  if (run.combined) return "PDF written: " + written[0].string();
  return "PDFs in " + (run.outputFolder.empty() ? std::string(".") : run.outputFolder.string());
}

}  // namespace

void WriteBatchReport(std::ostream& out, const BatchRun& run) {
  const Counts counts = CountStates(run);
  WriteFailed(out, run, counts.failed);
  WriteWarned(out, run, counts.warned);
  WriteNotReached(out, run);
  out << counts.converted << " converted (" << counts.warned << " with warnings), " << counts.failed
      << " failed, " << counts.notReached << " not reached; " << WhereWritten(run) << '\n'
      << std::flush;
}
