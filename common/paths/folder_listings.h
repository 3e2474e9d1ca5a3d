// Finding many names in the same few folders: each folder's entries are read once and kept,
// so a name its folder does not hold in any case is answered without asking the system, and so
// is a name below a folder that cannot be listed when a folder holding it is listed without it.
// The entries kept are those of the first look: a file made or removed afterwards is not seen,
// nor a folder made afterwards where it could not be listed at its first look, until a new
// FolderListings is made.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FolderListings {
 public:
  // What pathResolveNoCase(path) answers: empty at once when the folder the path names before
  // its last part (as written) could be listed and holds no entry equal to that part without
  // regard to ASCII case, or could not be listed but a folder holding it could and holds no
  // entry equal to the part below it; otherwise pathResolveNoCase's own answer.
  std::string resolveNoCase(const std::string& path);

  // A folder's entry names as the system gives them, one after another in one text; each
  // name's end in ends. A name is looked for among those of its length.
  struct Names {
    std::string text;
    std::vector<std::uint32_t> ends;
    void add(std::string_view name);
    bool holdsNoCase(const std::string& name) const;
  };
  // Keeps names, every entry the system listed for folder (a path ending in '/', as
  // resolveNoCase splits it) in one walk of it just now, as folder's listing: the folder is
  // not listed again. A folder listed already keeps its listing.
  void keep(const std::string& folder, Names names);

 private:
  // The folder's entry names, or none when it cannot be listed.
  static std::optional<Names> listing(const std::string& folder);
  // The folder's listing, made at the first look (lock_ held).
  const std::optional<Names>& listed(const std::string& folder);
  // False when folder was listed and holds no entry equal to name without regard to case, or,
  // for a folder that cannot be listed, when the nearest folder holding it that can be listed
  // holds no entry equal to the part of folder below it.
  bool mayHold(const std::string& folder, const std::string& name);

  std::mutex lock_;
  // Each folder's names; none for a folder that could not be listed.
  std::unordered_map<std::string, std::optional<Names>> listings_;
};
