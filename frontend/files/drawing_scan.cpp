#include "frontend/files/drawing_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <utility>

#include "frontend/platform/ascii_case.h"

namespace fs = std::filesystem;

namespace {

struct FolderEntry {
  std::string name;
  bool isFolder = false;  // a folder (also through a link); otherwise a regular file
};

// The folders and regular files of folder (links followed), sorted by name without case.
std::vector<FolderEntry> ListFolder(const fs::path& folder) {
  std::vector<FolderEntry> entries;
  std::error_code error;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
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

// Walks root depth first in name order: onFolder(relative) before a subfolder's entries,
// onFile(relative) for each regular file. Each real folder is entered once, so links that
// lead back up the tree end the descent instead of looping.
void WalkTree(const fs::path& root, bool includeSubfolders,
              const std::function<void(const fs::path&)>& onFolder,
              const std::function<void(const fs::path&)>& onFile) {
  std::set<std::pair<dev_t, ino_t>> entered;
  auto enter = [&](const fs::path& folder) {
    struct stat info {};
    return !IsTrashFolder(folder) && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           entered.insert({info.st_dev, info.st_ino}).second;
  };
  if (!enter(root)) return;

  struct Frame {
    fs::path relative;
    std::vector<FolderEntry> entries;
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  stack.push_back({fs::path(), ListFolder(root)});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.entries.size()) {
      stack.pop_back();
      continue;
    }
    const FolderEntry& entry = frame.entries[frame.next++];
    fs::path relative = frame.relative / entry.name;
    if (!entry.isFolder) {
      onFile(relative);
    } else if (includeSubfolders && enter(root / relative)) {
      onFolder(relative);
      std::vector<FolderEntry> entries = ListFolder(root / relative);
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
  WalkTree(
      folder, includeSubfolders, [](const fs::path&) {},
      [&](const fs::path& relative) {
        if (EndsWithNoCase(relative.filename().string(), ending)) list.push_back(folder / relative);
      });
}

std::size_t CollectDrawings(const fs::path& inputFolder, const fs::path& outputFolder,
                            const std::vector<std::string>& extensions,
                            std::string_view outputExtension, bool includeSubfolders,
                            std::vector<fs::path>& inputList, std::vector<fs::path>& outputList,
                            bool createSubfolders, std::size_t count) {
  std::vector<std::string> endings;
  for (const std::string& extension : extensions) {
    if (!extension.empty()) endings.push_back(Dotted(extension));
  }
  const std::string outputEnding = Dotted(outputExtension);
  auto onFolder = [&](const fs::path& relative) {
    std::error_code ignored;
    if (createSubfolders) fs::create_directory(outputFolder / relative, ignored);
  };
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
  WalkTree(inputFolder, includeSubfolders, onFolder, onFile);
  return count;
}
