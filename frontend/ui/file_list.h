// The list of drawings to convert: one row per drawing, its path and its conversion state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "frontend/convert/conversion.h"

// Result of CFileListView::AddFile.
enum class AddFileResult { Added = 0, TooShort = 1, NotADrawing = 2, Duplicate = 3 };

// What a row's "Status" column shows: nothing before a run, then the drawing's progress and
// its end; NotConverted for a drawing that a stopped or broken-off run did not reach.
enum class RowState {
  None, Converting, Completed, CompletedWithWarnings, Failed, InvalidFile, NotSupported,
  NotConverted
};

// "", "Converting", "Completed", "Completed with warnings", "Failed", "Invalid file",
// "Not supported" or "Not converted".
std::string_view RowStateText(RowState state);
// The row state of a drawing that ended in state, with warnings or not.
RowState RowStateOf(DrawingState state, bool warned);
// Whether a row in state has ended as converted (with warnings or not), as failed, or not.
bool RowConverted(RowState state);
bool RowFailed(RowState state);

// One row of the list.
struct FileListRow {
  std::string path;  // the drawing's path as added
  RowState state = RowState::None;
  // Why the drawing failed, then what it warned about, one entry each; empty before a run.
  std::vector<std::string> reasons;
  std::vector<WrittenPdf> pdfs;  // the PDF files written for the drawing
  bool selected = false;

  std::string_view status() const { return RowStateText(state); }
};

// The rows of the main dialog's list; the Qt list shows them. Rows keep their order of
// addition; removing rows keeps the order of the others.
class CFileListView {
 public:
  // Appends path unless it has 3 characters or fewer (TooShort), its last three characters
  // are neither "DWG" nor "DXF" in any letter case (NotADrawing), or a row holds exactly the
  // same path (Duplicate: Linux names differ in case). The checks run in that order.
  AddFileResult AddFile(std::string_view path);

  std::size_t RowCount() const { return rows_.size(); }
  const FileListRow& Row(std::size_t row) const { return rows_[row]; }
  std::vector<std::string> Paths() const;

  std::size_t SelectedCount() const;
  // Marks row as selected (other rows keep their state); a row outside the list is ignored.
  void Select(std::size_t row);
  // Sets the selection to exactly rows (rows outside the list are ignored).
  void SetSelection(const std::vector<std::size_t>& rows);
  // Deletes every selected row.
  void RemoveSelected();
  void RemoveAll();

  // Sets the state (and reasons and PDFs written) of row; a row outside the list is ignored.
  void SetState(std::size_t row, RowState state, std::vector<std::string> reasons = {},
                std::vector<WrittenPdf> pdfs = {});
  // Empties the state and reasons of every row.
  void ClearStates();

 private:
  std::vector<FileListRow> rows_;
  std::unordered_set<std::string> paths_;  // the paths of rows_, for the duplicate test
};
