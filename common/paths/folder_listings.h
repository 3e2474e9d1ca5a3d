// Finding many names in the same few folders: each folder's entries are read once and kept,
// so a name its folder does not hold in any case is answered without asking the system. The
// entries kept are those of the first look: a file made or removed afterwards is not seen
// until a new FolderListings is made.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

class FolderListings {
 public:
  // What pathResolveNoCase(path) answers: empty at once when the folder the path names before
  // its last part (as written) could be listed and holds no entry equal to that part without
  // regard to ASCII case; otherwise pathResolveNoCase's own answer.
  std::string resolveNoCase(const std::string& path);

 private:
  using Names = std::unordered_set<std::string>;  // case-folded entry names
  // False when folder was listed and holds no entry equal to name without regard to case.
  bool mayHold(const std::string& folder, const std::string& name);

  std::mutex lock_;
  // Each folder's names; none for a folder that could not be listed.
  std::unordered_map<std::string, std::optional<Names>> listings_;
};
