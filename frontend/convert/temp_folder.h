// The run's private temporary folder: the re-saved copies of drawings live there, never in a
// folder that others may enter.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A folder under $TMPDIR (default /tmp) that only this user may enter (mode 0700) and only
// this run writes while the object lives. It is the user's lasting folder, mireval-<uid>-copies,
// kept from run to run so that a run makes and lists no folder of its own: the run holds the
// folder itself locked, empties it of what a killed run left when it takes it, and empties it
// again when the object is destroyed. While another run holds that folder (runs side by side),
// or it cannot be the user's own (a link, another user's, open to others), the folder is one
// made with mkdtemp, named mireval-XXXXXX, removed with everything in it when the object is
// destroyed; the run holds its owner file locked, so a run killed before removing it leaves
// one that the next run making such a folder takes away (RemoveStaleTempFolders).
class PrivateTempFolder {
 public:
  // Takes the user's lasting folder, or else removes the stale folders of $TMPDIR and makes a
  // new folder; nullopt with error set when none can be had.
  static std::optional<PrivateTempFolder> Create(std::string& error);
  PrivateTempFolder(PrivateTempFolder&& other) noexcept;
  PrivateTempFolder& operator=(PrivateTempFolder&& other) noexcept;
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  ~PrivateTempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  PrivateTempFolder(std::filesystem::path path, int ownerFd, bool lasting = false)
      : path_(std::move(path)), ownerFd_(ownerFd), lasting_(lasting) {}
  // Removes the folder with its contents (empties the lasting folder), then lets its lock go.
  void Remove();
  std::filesystem::path path_;
  int ownerFd_ = -1;      // the locked owner file, or the lasting folder itself, locked
  bool lasting_ = false;  // the user's lasting folder, emptied and kept
};

// Removes the folders named mireval-XXXXXX in base that a run of this user left: real folders
// (no links) of this user whose owner file is there and locked by nobody. Folders in use by a
// running conversion, of other users or without owner file stay.
void RemoveStaleTempFolders(const std::filesystem::path& base);

// Creates an empty file (mode 0600, exclusively) in folder named stem + infix + extension,
// or, while that name exists, stem + infix + "_" + n + extension with n = 2, 3, ... (up to
// 9999; no second '_' when stem + infix ends in one): "a.dwg", "a_2.dwg"; "a_qvv_2.dwg".
// Returns its path; nullopt when no name could be created.
std::optional<std::filesystem::path> CreateUniqueFile(const std::filesystem::path& folder,
                                                      std::string_view stem,
                                                      std::string_view infix,
                                                      std::string_view extension);

// The first of CreateUniqueFile's names that nothing in folder has, without creating it: for
// a folder only this run writes (a PrivateTempFolder), where no one else can take the name
// before the run writes it. nullopt, with errno set, when the folder cannot take a new file
// (missing, not writable) or every name is taken (EEXIST).
std::optional<std::filesystem::path> FreeFileName(const std::filesystem::path& folder,
                                                  std::string_view stem,
                                                  std::string_view extension);
