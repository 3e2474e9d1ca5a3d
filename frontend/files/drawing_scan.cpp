#include "frontend/files/drawing_scan.h"

#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "frontend/files/output_folders.h"
#include "frontend/platform/ascii_case.h"

namespace fs = std::filesystem;

namespace {

struct FolderEntry {
  std::string name;
  bool isFolder = false;  // a folder (also through a link); otherwise a regular file
};

// The folders and regular files of folder (links followed), sorted by name without case.
// error tells why the folder could not be read (or not to its end).
std::vector<FolderEntry> ListFolder(const fs::path& folder, std::error_code& error) {
  std::vector<FolderEntry> entries;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      entries.push_back({it->path().filename().string(), true});
    } else if (it->is_regular_file(typeError)) {
      entries.push_back({it->path().filename().string(), false});
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return LessNoCase(a.name, b.name); });
  return entries;
}

std::optional<fs::path> UserTrashFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && *data == '/') return fs::path(data) / "Trash";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return fs::path(home) / ".local" / "share" / "Trash";
  return std::nullopt;
}

bool IsTrashName(const std::string& name) {
  const std::string lowered = ToLowerAscii(name);
  return lowered == "$recycle.bin" || lowered == "recycler" || lowered == "recycled" ||
         lowered == ".trash" || lowered.starts_with(".trash-");
}

using FileId = std::pair<dev_t, ino_t>;

// The identity of folder; none for what is no folder, with error set when it could not be
// looked at for another cause than its absence (a path longer than the system takes, no
// permission to search a folder above it).
std::optional<FileId> FolderId(const fs::path& folder, std::error_code* error = nullptr) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    if (error != nullptr && errno != ENOENT && errno != ENOTDIR) *error = std::error_code(errno, std::generic_category());
    return std::nullopt;
  }
  if (!S_ISDIR(info.st_mode)) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

// What a walk reports: each regular file, and each folder it could not read.
struct WalkCallbacks {
  std::function<void(const fs::path& relative)> onFile;
  std::function<void(const fs::path& folder, const std::error_code& error)> onUnreadable;
};

// Walks root depth first in name order, calling onFile(relative) for each regular file. Each
// real folder is entered once, so links that lead back up the tree end the descent instead of
// looping; the folder skipped (when it exists and is not root itself) is never entered.
void WalkTree(const fs::path& root, bool includeSubfolders, const fs::path& skipped,
              const WalkCallbacks& report) {
  std::set<FileId> entered;
  // A folder that cannot be looked at (its path longer than the system takes) is reported as
  // one that cannot be read.
  auto enter = [&](const fs::path& folder) {
    std::error_code error;
    const std::optional<FileId> id = FolderId(folder, &error);
    if (error) report.onUnreadable(folder, error);
    return id && !IsTrashFolder(folder) && entered.insert(*id).second;
  };
  auto list = [&](const fs::path& relative) {
    const fs::path folder = relative.empty() ? root : root / relative;
    std::error_code error;
    std::vector<FolderEntry> entries = ListFolder(folder, error);
    if (error) report.onUnreadable(folder, error);
    return entries;
  };
  if (!enter(root)) return;
  if (const std::optional<FileId> id = skipped.empty() ? std::nullopt : FolderId(skipped))
    entered.insert(*id);

  struct Frame {
    fs::path relative;
    std::vector<FolderEntry> entries;
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  stack.push_back({fs::path(), list(fs::path())});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.entries.size()) {
      stack.pop_back();
      continue;
    }
    const FolderEntry& entry = frame.entries[frame.next++];
    fs::path relative = frame.relative / entry.name;
    if (!entry.isFolder) {
      report.onFile(relative);
    } else if (includeSubfolders && enter(root / relative)) {
      std::vector<FolderEntry> entries = list(relative);
      stack.push_back({std::move(relative), std::move(entries)});  // frame is not used after this
    }
  }
}

std::string Dotted(std::string_view extension) {
  return extension.starts_with('.') ? std::string(extension) : "." + std::string(extension);
}

}  // namespace

bool IsTrashFolder(const fs::path& folder) {
  std::error_code error;
  const fs::path absolute = fs::absolute(folder, error).lexically_normal();
  for (const fs::path& part : absolute) {
    if (IsTrashName(part.string())) return true;
  }
  const std::optional<fs::path> trash = UserTrashFolder();
  if (!trash) return false;
  const fs::path normalTrash = trash->lexically_normal();
  const auto [trashEnd, folderEnd] =
      std::mismatch(normalTrash.begin(), normalTrash.end(), absolute.begin(), absolute.end());
  return trashEnd == normalTrash.end() ||
         (std::next(trashEnd) == normalTrash.end() && trashEnd->empty());
}

void ScanFolderForDrawings(const fs::path& folder, std::string_view extension,
                           bool includeSubfolders, std::vector<fs::path>& list) {
  const std::string ending = Dotted(extension);
  auto onFile = [&](const fs::path& relative) {
    if (EndsWithNoCase(relative.filename().string(), ending)) list.push_back(folder / relative);
  };
  WalkTree(folder, includeSubfolders, fs::path(), {onFile, [](const fs::path&, auto&) {}});
}

std::size_t CollectDrawings(const fs::path& inputFolder, const fs::path& outputFolder,
                            const std::vector<std::string>& extensions,
                            std::string_view outputExtension, bool includeSubfolders,
                            std::vector<fs::path>& inputList, std::vector<fs::path>& outputList,
                            bool createSubfolders, std::size_t count,
                            std::vector<std::string>* problems) {
  std::vector<std::string> endings;
  for (const std::string& extension : extensions) {
    if (!extension.empty()) endings.push_back(Dotted(extension));
  }
  const std::string outputEnding = Dotted(outputExtension);
  const std::size_t firstAdded = outputList.size();
  auto onFile = [&](const fs::path& relative) {
    const std::string name = relative.filename().string();
    for (const std::string& ending : endings) {
      if (!EndsWithNoCase(name, ending)) continue;
      inputList.push_back(inputFolder / relative);
      outputList.push_back(outputFolder / relative.parent_path() /
                           (name.substr(0, name.size() - ending.size()) + outputEnding));
      ++count;
      return;
    }
  };
  auto onUnreadable = [&](const fs::path& folder, const std::error_code& error) {
    if (problems)
      problems->push_back("Cannot read the folder " + folder.string() + ": " + error.message() +
                          "; its drawings are not converted.");
  };
  WalkTree(inputFolder, includeSubfolders, outputFolder, {onFile, onUnreadable});
  if (createSubfolders) {
    for (std::size_t i = firstAdded; i < outputList.size(); ++i) {
      // A failure shows when that drawing's PDF is opened.
      if (i == firstAdded || outputList[i].parent_path() != outputList[i - 1].parent_path())
        CreateOutputFolders(outputList[i].parent_path());
    }
  }
  return count;
}
