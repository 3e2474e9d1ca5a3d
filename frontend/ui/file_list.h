// The list of drawings to convert: one row per drawing, its path and its conversion state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Result of CFileListView::AddFile.
enum class AddFileResult { Added = 0, TooShort = 1, NotADrawing = 2, Duplicate = 3 };

// One row of the list.
struct FileListRow {
  std::string path;    // the drawing's path as added
  std::string status;  // "" until the worker writes a state
  std::string detail;  // why the drawing failed (the row's tooltip), or ""
  bool selected = false;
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

  // Sets the status text (and failure detail) of row; a row outside the list is ignored.
  void SetStatus(std::size_t row, std::string status, std::string detail = {});
  // Empties the status and detail of every row.
  void ClearStatuses();

 private:
  std::vector<FileListRow> rows_;
  std::unordered_set<std::string> paths_;  // the paths of rows_, for the duplicate test
};
