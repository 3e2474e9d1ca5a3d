// Where the settings live and how single values are read and written there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frontend/platform/private_profile.h"

// The names the front end gives its profile before loading: the settings then live in
// section [Settings] of $XDG_CONFIG_HOME/TolvanSoftware/Mireval.ini.
inline constexpr std::string_view kMakerKeyName = "TolvanSoftware";
inline constexpr std::string_view kProductKeyName = "Mireval";
inline constexpr std::string_view kSettingsSection = "Settings";

// One file-and-section pair of the settings storage.
struct ProfileLocation {
  std::filesystem::path file;
  std::string section;
};

// The storage of the settings. With a maker name it is in "registry mode": the product's
// key below the user's configuration folder (see registry_key.h), whose file and section
// reading alone creates, as the registry does. Without one it is in INI mode: the product
// name is the path of an INI file, which only writing creates.
class CSettingsProfile {
 public:
  // Keeps copies of the names; nullopt maker selects INI mode with product as the file path.
  void SetNames(std::optional<std::string> maker, std::string product);

  // True with a maker name.
  bool IsRegistryMode() const { return maker_.has_value(); }

  // The file of the product key (registry mode: its folders created when missing) or the
  // INI file; nullopt when there is none (no names, no home folder, a name that is not a
  // plain file name, a folder that cannot be made).
  std::optional<std::filesystem::path> OpenProductKey() const;

  // The file and section of section; registry mode also creates the file and section when
  // missing. Nullopt when OpenProductKey fails or (registry mode) the section cannot be made.
  std::optional<ProfileLocation> OpenSectionKey(std::string_view section) const;

  // The storage's document, read once, for reading many entries of section: what GetString
  // reads each time, with the product key opened (registry mode: its folders, file and
  // section created when missing) once. An empty document when the storage cannot be read.
  IniDocument ReadSection(std::string_view section) const;

  // The integer entry of section (decimal text), or defaultValue when it is missing, empty
  // or the storage cannot be read.
  int32_t GetInt(std::string_view section, std::string_view entry, int32_t defaultValue) const;

  // The string entry of section (cut at 4,095 characters), or defaultValue when missing or
  // unreadable.
  std::string GetString(std::string_view section, std::string_view entry,
                        std::string_view defaultValue) const;

  // Writes value as decimal text; true on success.
  bool WriteInt(std::string_view section, std::string_view entry, int32_t value) const;

  // Writes value; nullopt value deletes the entry, nullopt entry the whole section. True on
  // success; false for values the file cannot hold (line breaks, zero bytes).
  bool WriteString(std::string_view section, std::optional<std::string_view> entry,
                   std::optional<std::string_view> value) const;

  // Writes several entries of section in one atomic replacement of the file; true on success.
  bool WriteValues(std::string_view section, std::span<const ProfileWrite> writes) const;

 private:
  std::optional<std::string> maker_;
  std::string product_;
};
