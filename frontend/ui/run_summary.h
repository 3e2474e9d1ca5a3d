// What the main dialog says at the end of a run: the counts of its rows, the status line, the
// one box that lists what went wrong or was warned about, and the question whether to open
// the output folder; and the details of one row.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "frontend/convert/message_sink.h"
#include "frontend/ui/file_list.h"

// What a run did, counted from the list's rows after it.
struct RunCounts {
  std::size_t total = 0;         // rows of the run
  std::size_t converted = 0;     // "Completed", with warnings or not
  std::size_t warned = 0;        // of those, with warnings
  std::size_t failed = 0;        // "Failed", "Invalid file", "Not supported"
  std::size_t notConverted = 0;  // not reached
  bool stopped = false;          // the user stopped the run before it reached every row

  std::size_t Reached() const { return total - notConverted; }
};

// A message of a run that belongs to no row.
struct RunMessage {
  MessageKind kind;
  std::string text;
};

// A box to show: its icon, caption and text.
struct EndBox {
  MessageKind kind;
  std::string caption;
  std::string text;
};

// The counts of list's rows; stopRequested: the user asked the run to stop.
RunCounts CountRows(const CFileListView& list, bool stopRequested);

// "Convert done", "Stopped after 1 of 3 drawings" or, when nothing was converted,
// "Nothing converted".
std::string RunHeadline(const RunCounts& counts);
// "2 converted (1 with warnings), 1 failed, 3 not converted": the counts that are not 0.
std::string RunCountsText(const RunCounts& counts);
// The status line after a run: "<headline>: <counts>".
std::string EndStatusLine(const RunCounts& counts);

// The box listing the run's messages and each failed or warned row's reasons, one line per
// reason ("<file name>: <reason>"), or nothing when there is none. An error box only when
// nothing was converted and a drawing failed or a message is an error, else a warning box;
// captioned "Stopped" when the user stopped the run, else with the product name.
std::optional<EndBox> ProblemBox(const RunCounts& counts, const CFileListView& list,
                                 const std::vector<RunMessage>& messages);

// The question whether to open folder after a run that wrote the files written: "Convert
// done. Do you want to open the output folder now?\n\nOutput folder:\n<folder>" (another
// headline in place of "Convert done" when the run was stopped or converted nothing), then
// the counts and the files written.
std::string OpenFolderQuestion(const RunCounts& counts, const std::string& folder,
                               const std::vector<std::string>& written);

// One row for reading and copying: its path, its state, each PDF written for it ("PDF
// written: <file> (<n> pages)") and its reasons, one a line.
std::string RowDetailsText(const FileListRow& row);
