/*
 * Keeps the rows in a vector, in order of addition, beside a hash set of their paths, so adding
 * and removing must change both together. Progress is stored by row number, which stays valid only
 * while no row is removed. The free functions at the end turn a drawing's result into a row state,
 * its text and its class.
 */
#include "frontend/ui/file_list.h"

#include <algorithm>

#include "frontend/platform/ascii_case.h"
#include "frontend/ui/dialog_texts.h"

AddFileResult CFileListView::AddFile(std::string_view path) {
  if (path.size() <= 3) return AddFileResult::TooShort;
  if (!EndsWithNoCase(path, "DWG") && !EndsWithNoCase(path, "DXF"))
    return AddFileResult::NotADrawing;
  // The insertion both tests for a duplicate and records the path. It comes after the other
  // checks, so a refused path never enters the set. "/a/Plan.dwg" and "/a/plan.dwg" give two rows.
  if (!paths_.emplace(path).second) return AddFileResult::Duplicate;
  rows_.push_back(FileListRow{std::string(path), RowState::None, {}, {}, false});
  return AddFileResult::Added;
}

std::vector<std::string> CFileListView::Paths() const {
  std::vector<std::string> paths;
  paths.reserve(rows_.size());
  for (const FileListRow& row : rows_) paths.push_back(row.path);
  return paths;
}

std::size_t CFileListView::SelectedCount() const {
  return std::count_if(rows_.begin(), rows_.end(), [](const FileListRow& r) { return r.selected; });
}

void CFileListView::Select(std::size_t row) {
  if (row < rows_.size()) rows_[row].selected = true;
}

void CFileListView::SetSelection(const std::vector<std::size_t>& rows) {
  for (FileListRow& row : rows_) row.selected = false;
  for (std::size_t row : rows) Select(row);
}

void CFileListView::RemoveSelected() {
  for (const FileListRow& row : rows_)
    if (row.selected) paths_.erase(row.path);
  std::erase_if(rows_, [](const FileListRow& r) { return r.selected; });
}

void CFileListView::RemoveAll() {
  rows_.clear();
  paths_.clear();
}

void CFileListView::SetState(std::size_t row, RowState state, std::vector<std::string> reasons,
                             std::vector<WrittenPdf> pdfs) {
  if (row >= rows_.size()) return;
  rows_[row].state = state;
  // Replaces what the row held: a call without reasons and PDFs empties both.
  rows_[row].reasons = std::move(reasons);
  rows_[row].pdfs = std::move(pdfs);
}

// Paths and selection stay, so the same list can be run again.
void CFileListView::ClearStates() {
  for (FileListRow& row : rows_) {
    row.state = RowState::None;
    row.reasons.clear();
    row.pdfs.clear();
  }
}

std::string_view RowStateText(RowState state) {
  switch (state) {
    case RowState::None: return "";
    case RowState::Converting: return dialog_text::kConvertingRow;
    case RowState::Completed: return DrawingStateText(DrawingState::Completed);
    case RowState::CompletedWithWarnings: return "Completed with warnings";
    case RowState::Failed: return DrawingStateText(DrawingState::Failed);
    case RowState::InvalidFile: return DrawingStateText(DrawingState::InvalidFile);
    case RowState::NotSupported: return DrawingStateText(DrawingState::NotSupported);
    case RowState::NotConverted: return "Not converted";
  }
  return "";
}

RowState RowStateOf(DrawingState state, bool warned) {
  switch (state) {
    case DrawingState::Completed:
      // Warnings change only a completed drawing's state; the other results keep theirs.
      return warned ? RowState::CompletedWithWarnings : RowState::Completed;
    case DrawingState::Failed: return RowState::Failed;
    case DrawingState::InvalidFile: return RowState::InvalidFile;
    case DrawingState::NotSupported: return RowState::NotSupported;
  }
  // Reached only by a value outside the enumeration, which then counts as failed.
  return RowState::Failed;
}

bool RowConverted(RowState state) {
  return state == RowState::Completed || state == RowState::CompletedWithWarnings;
}

// None, Converting and NotConverted are neither converted nor failed.
bool RowFailed(RowState state) {
  return state == RowState::Failed || state == RowState::InvalidFile ||
         state == RowState::NotSupported;
}
