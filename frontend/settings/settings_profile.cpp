/*
 * Maps a maker and a product name to an INI file and reads or writes entries in it. Every access
 * resolves the file again through OpenProductKey, so nothing is cached and SetNames has to run
 * first; no lock guards the names. The single-entry calls and WriteValues go through
 * OpenSectionKey, which in registry mode adds the section before the actual read or write, so even
 * a read can change the disk.
 */
#include "frontend/settings/settings_profile.h"

#include "frontend/platform/settings_location.h"

void CSettingsProfile::SetNames(std::optional<std::string> maker, std::string product) {
  maker_ = std::move(maker);
  product_ = std::move(product);
}

std::optional<std::filesystem::path> CSettingsProfile::OpenProductKey() const {
  if (product_.empty()) return std::nullopt;
  // In INI mode the product is used as a path just as given, so it may hold folders; the file name
  // rules of ProductKeyFile apply in registry mode.
  if (!maker_) return std::filesystem::path(product_);
  const std::optional<std::filesystem::path> root = UserConfigFolder();
  if (!root) return std::nullopt;
  return ProductKeyFile(*root, *maker_, product_, true);
}

std::optional<ProfileLocation> CSettingsProfile::OpenSectionKey(std::string_view section) const {
  const std::optional<std::filesystem::path> file = OpenProductKey();
  if (!file) return std::nullopt;
  ProfileLocation location{*file, std::string(section)};
  // INI mode stops at the first operand, so asking for a location there neither creates nor
  // changes the file.
  if (IsRegistryMode() &&
      !UpdateIniFile(*file, [&](IniDocument& document) { return document.AddSection(section); })) {
    return std::nullopt;
  }
  return location;
}

IniDocument CSettingsProfile::ReadSection(std::string_view section) const {
  const std::optional<std::filesystem::path> file = OpenProductKey();
  if (!file) return IniDocument();
  // The document holds the whole file, not just section; callers name the section again when they
  // look up a value.
  if (!IsRegistryMode()) return LoadIniFile(*file).document;
  // The section is added while the file is read for it; the document as it then stands is
  // what a read of the file finds afterwards.
  IniDocument read;
  const bool opened = UpdateIniFile(*file, [&](IniDocument& document) {
    if (!document.AddSection(section)) return false;
    read = document;
    return true;
  });
  // The callback may have filled read before the update failed as a whole, so opened decides, not
  // the content of read.
  return opened ? read : IniDocument();
}

int32_t CSettingsProfile::GetInt(std::string_view section, std::string_view entry,
                                 int32_t defaultValue) const {
  const std::optional<ProfileLocation> location = OpenSectionKey(section);
  // In registry mode this goes to the file twice, once to add the section and once to read the
  // entry; ReadSection suits reading many entries better.
  return location ? GetProfileInt(location->file, section, entry, defaultValue) : defaultValue;
}

std::string CSettingsProfile::GetString(std::string_view section, std::string_view entry,
                                        std::string_view defaultValue) const {
  const std::optional<ProfileLocation> location = OpenSectionKey(section);
  return location ? GetProfileString(location->file, section, entry, defaultValue)
                  : std::string(defaultValue);
}

bool CSettingsProfile::WriteInt(std::string_view section, std::string_view entry,
                                int32_t value) const {
  return WriteString(section, entry, FormatProfileInt(value));
}

bool CSettingsProfile::WriteString(std::string_view section, std::optional<std::string_view> entry,
                                   std::optional<std::string_view> value) const {
  const std::optional<ProfileLocation> location = OpenSectionKey(section);
  return location && WriteProfileString(location->file, section, entry, value);
}

bool CSettingsProfile::WriteValues(std::string_view section,
                                   std::span<const ProfileWrite> writes) const {
  const std::optional<ProfileLocation> location = OpenSectionKey(section);
  return location && WriteProfileValues(location->file, section, writes);
}
