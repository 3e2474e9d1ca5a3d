// The run's private temporary folder: the re-saved copies of drawings live there, never
// under predictable names in a shared folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A folder made with mkdtemp (mode 0700) under $TMPDIR (default /tmp), named mireval-XXXXXX;
// it is removed with everything in it when the object is destroyed. While the object lives it
// holds the folder's owner file locked, so a run killed before removing its folder leaves one
// that the next run's RemoveStaleTempFolders takes away.
class PrivateTempFolder {
 public:
  // Removes the stale folders of $TMPDIR, then makes a new folder; nullopt with error set when
  // it cannot be made.
  static std::optional<PrivateTempFolder> Create(std::string& error);
  PrivateTempFolder(PrivateTempFolder&& other) noexcept;
  PrivateTempFolder& operator=(PrivateTempFolder&& other) noexcept;
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  ~PrivateTempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  PrivateTempFolder(std::filesystem::path path, int ownerFd) : path_(std::move(path)), ownerFd_(ownerFd) {}
  // Removes the folder with its contents, then lets its owner file's lock go.
  void Remove();
  std::filesystem::path path_;
  int ownerFd_ = -1;  // the locked owner file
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
