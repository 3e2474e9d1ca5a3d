// Reading and writing INI files as whole files: the private-profile calls of the system,
// with writes that replace the file atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frontend/platform/ini_document.h"

// Largest INI file read; a larger one is treated as unreadable (never loaded into memory).
inline constexpr std::uintmax_t kIniFileSizeLimit = 4u << 20;

// Outcome of reading an INI file.
enum class IniReadStatus {
  kRead,     // the file was read
  kMissing,  // no file of that name: the document is empty
  kFailed,   // not a regular file, unreadable or larger than kIniFileSizeLimit
};

struct IniLoadResult {
  IniReadStatus status = IniReadStatus::kFailed;
  IniDocument document;
};

// Reads the whole INI file at path. Never blocks on a pipe or device (such a path fails).
IniLoadResult LoadIniFile(const std::filesystem::path& path);

// Reads the file at path (a missing file is empty), lets edit change the document and
// stores the result, all under an exclusive lock of the file's folder so that two processes
// never lose each other's changes. The file is written only when its text changed: the new
// text goes to a new file in the same folder, is flushed to disk and renamed over the old
// one, which keeps its permissions (a new file is readable by the user only); a symbolic
// link is followed and stays in place. False, with the old file untouched, when the folder
// is missing, the file cannot be read, edit returns false or writing fails.
bool UpdateIniFile(const std::filesystem::path& path,
                   const std::function<bool(IniDocument&)>& edit);

// The value of key in section of the file at path as the system reads it (see
// IniDocument::GetValue), or defaultValue when the file, section or key is missing or the
// file cannot be read.
std::string GetProfileString(const std::filesystem::path& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue);

// The integer of key in section (see ParseProfileInt); defaultValue when the file, section
// or key is missing, the value is empty or the file cannot be read.
int32_t GetProfileInt(const std::filesystem::path& path, std::string_view section,
                      std::string_view key, int32_t defaultValue);

// Converts an INI value to a signed 32-bit integer: optional sign, then decimal digits or
// "0x" and hexadecimal digits, up to the first other character; no digits give 0; values
// beyond 32 bits wrap as the system's 32-bit conversion does. Locale-independent.
int32_t ParseProfileInt(std::string_view text);

// The integer ParseProfileInt reads from text, or nullopt when text begins with no number
// (no decimal digit after the optional sign: "abc", "-", " 8"), which ParseProfileInt reads
// as 0.
std::optional<int32_t> ReadProfileInt(std::string_view text);

// Formats value as decimal text ("%d"), locale-independently.
std::string FormatProfileInt(int32_t value);

// One change of a batch: a value to store, or nullopt to delete the key.
struct ProfileWrite {
  std::string key;
  std::optional<std::string> value;
};

// Applies every write to section of the file at path in one atomic replacement. False,
// with the file untouched, when any name or value cannot be stored (see
// IniDocument::SetValue) or UpdateIniFile fails.
bool WriteProfileValues(const std::filesystem::path& path, std::string_view section,
                        std::span<const ProfileWrite> writes);

// The system's private-profile string write: sets key to value, deletes the key when value
// is nullopt and the whole section when key is nullopt. True on success.
bool WriteProfileString(const std::filesystem::path& path, std::string_view section,
                        std::optional<std::string_view> key, std::optional<std::string_view> value);
