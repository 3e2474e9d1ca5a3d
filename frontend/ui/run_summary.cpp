/*
 * Turns the rows of a finished run into the texts the user reads: headline, counts, problem box,
 * question about the output folder and the details of one row. CountRows comes first, and the
 * other run texts take its RunCounts, so they agree on the numbers. ProblemBox and
 * OpenFolderQuestion build on the same headline and counts text and cut long lists short.
 * RowDetailsText works from a single row and cuts nothing. The functions keep no state and show
 * nothing themselves.
 */
#include "frontend/ui/run_summary.h"

#include <filesystem>

#include "frontend/ui/dialog_texts.h"

namespace text = dialog_text;

namespace {

// Lines of reasons and names of files a box lists at most; a row's details show the rest.
constexpr std::size_t kListedLines = 20;
// Applies to the files in OpenFolderQuestion, while the limit above applies to the lines in
// ProblemBox.
constexpr std::size_t kListedFiles = 10;

std::string Count(std::size_t n, const char* what) { return std::to_string(n) + " " + what; }

// "1 drawing", "3 drawings".
std::string Count(std::size_t n, const char* one, const char* many) {
  return Count(n, n == 1 ? one : many);
}

// Without a line break find gives npos, and substr then returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The lines of a row in the problem box: each reason (the first led by the state when it
// does not say it), or the state alone.
void AddRowLines(const FileListRow& row, std::vector<std::string>& lines) {
  const std::string name = std::filesystem::path(row.path).filename().string() + ": ";
  const std::string state(row.status());
  if (row.reasons.empty()) {
    lines.push_back(name + state);
    return;
  }
  for (std::size_t i = 0; i < row.reasons.size(); ++i) {
    const std::string reason = FirstLine(row.reasons[i]);
    // Only the first reason of a failed row can get the state. With the state "Invalid file", the
    // reason "Invalid file: no header" stays as it is, while "no header" becomes "Invalid file: no
    // header".
    const bool needsState = i == 0 && RowFailed(row.state) && !reason.starts_with(state + ":");
    lines.push_back(name + (needsState ? state + ": " : "") + reason);
  }
}

// The line after the listed ones: "... and <more> more" and the ending.
std::string MoreLines(std::size_t more, const char* ending) {
  return "... and " + std::to_string(more) + " more" + ending;
}

}  // namespace

// The tests are independent, so one row can add to several counts, and a row in a state that none
// of them names adds to the total alone.
RunCounts CountRows(const CFileListView& list, bool stopRequested) {
  RunCounts counts;
  counts.total = list.RowCount();
  for (std::size_t i = 0; i < list.RowCount(); ++i) {
    const RowState state = list.Row(i).state;
    if (RowConverted(state)) ++counts.converted;
    if (state == RowState::CompletedWithWarnings) ++counts.warned;
    if (RowFailed(state)) ++counts.failed;
    if (state == RowState::NotConverted || state == RowState::None) ++counts.notConverted;
  }
  // A stop asked for when no row was left over does not count as stopped; the run is then reported
  // as complete.
  counts.stopped = stopRequested && counts.notConverted > 0;
  return counts;
}

std::string RunHeadline(const RunCounts& counts) {
  // Tested first, so a stopped run says so even when nothing was converted. The noun follows the
  // total, as in "2 of 5 drawings".
  if (counts.stopped)
    return std::string(text::kStoppedAfter) + std::to_string(counts.Reached()) + " of " +
           Count(counts.total, "drawing", "drawings");
  return std::string(counts.converted == 0 ? text::kNothingConverted : text::kConvertDone);
}

// Parts with a count of zero are left out: 3 converted, 1 of them warned, and 1 failed give "3
// converted (1 with warnings), 1 failed". If all are zero the text is empty.
std::string RunCountsText(const RunCounts& counts) {
  std::vector<std::string> parts;
  if (counts.converted > 0)
    parts.push_back(Count(counts.converted, "converted") +
                    (counts.warned > 0 ? " (" + Count(counts.warned, "with warnings") + ")" : ""));
  if (counts.failed > 0) parts.push_back(Count(counts.failed, "failed"));
  if (counts.notConverted > 0) parts.push_back(Count(counts.notConverted, "not converted"));
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
  return joined;
}

std::string EndStatusLine(const RunCounts& counts) {
  return RunHeadline(counts) + ": " + RunCountsText(counts);
}

std::optional<EndBox> ProblemBox(const RunCounts& counts, const CFileListView& list,
                                 const std::vector<RunMessage>& messages) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.RowCount(); ++i) {
    const FileListRow& row = list.Row(i);
    // A row that did not fail is listed too when it has reasons, such as warnings. Rows that were
    // merely not converted and carry no reason do not bring up the box.
    if (RowFailed(row.state) || !row.reasons.empty()) AddRowLines(row, lines);
  }
  if (lines.empty() && messages.empty()) return std::nullopt;
  bool error = counts.failed > 0;
  std::string body = EndStatusLine(counts) + ".";
  for (const RunMessage& message : messages) {
    body += "\n\n" + message.text;
    error = error || message.kind == MessageKind::Error;
  }
  // Something converted: the run partly succeeded, which is a warning.
  error = error && counts.converted == 0;
  // Each listed line starts with its own line break, so this extra one leaves a blank line before
  // the list.
  if (!lines.empty()) body += "\n";
  // The limit counts lines, not rows, so a row with several reasons may be cut in the middle. Of
  // 23 lines, 20 are shown and the last line speaks of 3 more.
  for (std::size_t i = 0; i < lines.size() && i < kListedLines; ++i) body += "\n" + lines[i];
  if (lines.size() > kListedLines)
    body += "\n" + MoreLines(lines.size() - kListedLines, ": a row's details show its reasons.");
  return EndBox{error ? MessageKind::Error : MessageKind::Warning,
                std::string(counts.stopped ? text::kStopped : kMessageCaption), body};
}

std::string OpenFolderQuestion(const RunCounts& counts, const std::string& folder,
                               const std::vector<std::string>& written) {
  std::string question = RunHeadline(counts) + std::string(text::kOpenOutputFolder) + folder +
                         "\n\n" + RunCountsText(counts) + "; " +
                         Count(written.size(), "file written", "files written") + ":";
  // With 12 files the first 10 are named, in the order given, followed by "... and 2 more".
  for (std::size_t i = 0; i < written.size() && i < kListedFiles; ++i)
    question += "\n" + written[i];
  if (written.size() > kListedFiles)
    question += "\n" + MoreLines(written.size() - kListedFiles, "");
  return question;
}

namespace {

// reason without a lead of the state its row shows above it ("Invalid file: the file ..."
// becomes "The file ...").
std::string WithoutState(const std::string& reason, std::string_view state) {
  const std::string lead = std::string(state) + ": ";
  // A reason that consists of the lead alone is kept whole, which also guarantees that rest has a
  // first character below.
  if (state.empty() || !reason.starts_with(lead) || reason.size() == lead.size()) return reason;
  std::string rest = reason.substr(lead.size());
  // Only the letters a to z are raised, so a first byte that belongs to a UTF-8 sequence stays
  // intact.
  if (rest[0] >= 'a' && rest[0] <= 'z') rest[0] = static_cast<char>(rest[0] - 'a' + 'A');
  return rest;
}

}  // namespace

std::string RowDetailsText(const FileListRow& row) {
  std::string details = row.path;
  if (row.state != RowState::None) details += "\n" + std::string(row.status());
  for (const WrittenPdf& pdf : row.pdfs)
    details += "\nPDF written: " + pdf.file.string() + " (" + Count(pdf.pages, "page", "pages") + ")";
  if (!row.reasons.empty()) details += "\n";
  // Reasons appear here in full, with all their lines, unlike in the problem box, which takes the
  // first line of each.
  for (const std::string& reason : row.reasons) details += "\n" + WithoutState(reason, row.status());
  return details;
}
