#include "frontend/ui/file_list.h"

#include <algorithm>

#include "frontend/platform/ascii_case.h"

AddFileResult CFileListView::AddFile(std::string_view path) {
  if (path.size() <= 3) return AddFileResult::TooShort;
  if (!EndsWithNoCase(path, "DWG") && !EndsWithNoCase(path, "DXF"))
    return AddFileResult::NotADrawing;
  if (!paths_.emplace(path).second) return AddFileResult::Duplicate;
  rows_.push_back(FileListRow{std::string(path), {}, {}, false});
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

void CFileListView::SetStatus(std::size_t row, std::string status, std::string detail) {
  if (row >= rows_.size()) return;
  rows_[row].status = std::move(status);
  rows_[row].detail = std::move(detail);
}

void CFileListView::ClearStatuses() {
  for (FileListRow& row : rows_) {
    row.status.clear();
    row.detail.clear();
  }
}
