// The first look at an input drawing file, before any reader touches it: is it a regular
// file that can be read, how large is it, and what do its first bytes say it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What the first look at a file found.
struct InputHead {
  std::vector<uint8_t> bytes;  // the file's first bytes (at most kHctHeadSize)
  int64_t size = 0;            // the file's size in bytes
};

// Reads the head of the file at path without ever waiting: a named pipe, device or socket
// is refused before anything is read from it, and so is a folder. True with head filled;
// false with reason naming the file error in the system's words: "the file cannot be
// opened: No such file or directory" (or "Permission denied", "Is a directory", ...), "the
// file cannot be opened: it is a named pipe, not a regular file" and the like.
bool ReadInputHead(const std::filesystem::path& path, InputHead& head, std::string& reason);
