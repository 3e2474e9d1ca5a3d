#include "frontend/fonts/file_search.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "frontend/fonts/font_catalog.h"
#include "common/paths/folder_listings.h"
#include "common/paths/program_folder.h"
#include "toolkit/session/drawing_host.h"

namespace {

constexpr size_t kPathBufferSize = kHctFilePathSize;

// The file path names, as it exists on disk; none when it does not exist or is a folder. The
// folders listed are kept in listings.
std::optional<std::string> ExistingFile(const std::string& path, FolderListings& listings) {
  std::string found = listings.resolveNoCase(path);
  if (found.empty()) return std::nullopt;
  std::error_code error;
  if (std::filesystem::is_directory(found, error)) return std::nullopt;
  return found;
}

std::string JoinFolder(std::string folder, std::string_view name) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  folder += name;
  return folder;
}

// Copies text with its NUL into a buffer of kPathBufferSize bytes (it fits: checked by the
// search).
void Store(char* buffer, const std::string& text) {
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

// FindInFolders with the folders listed in listings.
std::optional<std::string> FindListed(std::string_view name, const std::vector<std::string>& folders,
                                      size_t maxLength, FolderListings& listings) {
  const std::string_view bare = BaseFileName(name);
  if (bare.empty() || bare == "." || bare == "..") return std::nullopt;
  for (const std::string& folder : folders) {
    const std::string candidate = JoinFolder(folder, bare);
    if (candidate.size() >= maxLength) continue;
    std::optional<std::string> found = ExistingFile(candidate, listings);
    if (found && found->size() < maxLength) return found;
  }
  return std::nullopt;
}

// FontFolders or XrefFolders: the folders one kind of search looks in.
using SearchFolders = std::vector<std::string> (*)(const FileSearchSettings& settings);

// A search in the folders of settings that folders gives (the program's folder is looked in
// for the name and again for its "fonts" folder), the folders listed kept in listings (null:
// listed for this search alone).
void Search(char* name, char* out, const FileSearchSettings& settings, SearchFolders folders,
            FolderListings* listings) {
  if (name == nullptr || out == nullptr || settings.chineseSystem) return;
  FolderListings own;
  FolderListings& listed = listings != nullptr ? *listings : own;
  const std::string_view text(name, strnlen(name, kPathBufferSize));
  const std::string whole(text);
  if (std::optional<std::string> found = ExistingFile(whole, listed);
      found && found->size() < kPathBufferSize) {
    Store(out, *found);
    return;
  }
  if (std::optional<std::string> found = FindListed(text, folders(settings), kPathBufferSize, listed)) {
    Store(out, *found);
    Store(name, *found);
  }
}

FileSearchSettings& ProcessSettings() {
  static FileSearchSettings settings;
  return settings;
}

// The folders the host procedures' searches listed since the current drawing's open began.
struct DrawingListings {
  std::mutex lock;
  std::shared_ptr<FolderListings> listings = std::make_shared<FolderListings>();
};

DrawingListings& ProcessListings() {
  static DrawingListings* const held = new DrawingListings;  // lives as long as any search
  return *held;
}

std::shared_ptr<FolderListings> CurrentListings() {
  DrawingListings& held = ProcessListings();
  const std::lock_guard<std::mutex> guard(held.lock);
  return held.listings;
}

}  // namespace

FileSearchSettings MakeFileSearchSettings(const SettingsSnapshot& snapshot, bool chineseSystem) {
  FileSearchSettings settings;
  settings.shx = snapshot.shx;
  settings.xref = snapshot.xref;
  if (const char* acad = std::getenv("ACAD")) settings.acadPath = acad;
  settings.programFolder = ProgramFolder();
  settings.chineseSystem = chineseSystem;
  return settings;
}

std::string ProgramFolder() { return programFolderPath(); }

std::vector<std::string> SplitFolderList(std::string_view list, std::string_view separators) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find_first_of(separators, start);
    if (end == std::string_view::npos) end = list.size();
    if (end > start) folders.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

std::vector<std::string> FontFolders(const FileSearchSettings& settings) {
  std::vector<std::string> folders = SplitFolderList(settings.shx);
  for (std::string& folder : SplitFolderList(settings.acadPath, ":;")) folders.push_back(std::move(folder));
  if (!settings.programFolder.empty()) {
    folders.push_back(settings.programFolder);
    folders.push_back(JoinFolder(settings.programFolder, "fonts"));
  }
  return folders;
}

std::vector<std::string> XrefFolders(const FileSearchSettings& settings) {
  return SplitFolderList(settings.xref);
}

std::optional<std::string> FindInFolders(std::string_view name,
                                         const std::vector<std::string>& folders,
                                         size_t maxLength) {
  FolderListings listings;
  return FindListed(name, folders, maxLength, listings);
}

void SearchFontFile(char* name, char* out, const FileSearchSettings& settings) {
  Search(name, out, settings, FontFolders, nullptr);
}

void SearchXrefFile(char* name, char* out, const FileSearchSettings& settings) {
  Search(name, out, settings, XrefFolders, nullptr);
}

void SetFileSearchSettings(FileSearchSettings settings) {
  ProcessSettings() = std::move(settings);
  StartDrawingSearches();
}

void StartDrawingSearches() {
  auto fresh = std::make_shared<FolderListings>();
  DrawingListings& held = ProcessListings();
  const std::lock_guard<std::mutex> guard(held.lock);
  held.listings = std::move(fresh);
}

void FindFontFile(char* name, char* out, void* /*userValue*/) {
  Search(name, out, ProcessSettings(), FontFolders, CurrentListings().get());
}

std::string FindXrefPath(std::string_view name) {
  if (name.size() >= kPathBufferSize) return {};
  char buffer[kPathBufferSize] = {};
  char found[kPathBufferSize] = {};
  std::memcpy(buffer, name.data(), name.size());
  Search(buffer, found, ProcessSettings(), XrefFolders, CurrentListings().get());
  return std::string(found, strnlen(found, sizeof found));
}
