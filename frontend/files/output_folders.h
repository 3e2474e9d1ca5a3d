// File-system tests and folder creation for the output side of a conversion.
#pragma once

#include <filesystem>

// True when an entry of that name exists: a file, a folder, a link (even a dangling one) or
// anything else. Errors (a folder on the way that cannot be searched) count as absent.
bool PathExists(const std::filesystem::path& path);

// Creates every missing folder level of path. True when path is a folder afterwards, also
// when it ends in a separator; false when a level cannot be made or an entry that is not a
// folder is in the way. An empty path gives false.
bool CreateOutputFolders(const std::filesystem::path& path);
