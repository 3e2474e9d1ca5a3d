#include "frontend/settings/converter_settings.h"

#include <optional>
#include <string_view>
#include <vector>

namespace {

// Table rows of the three save groups.
constexpr int kIncludeSubdirRow = 0;
constexpr int kOutputFolderRow = 1;
constexpr int kFirstSaveAllRow = 3;

// One write per row of the table, in table order.
std::vector<ProfileWrite> RowWrites(const SettingsSnapshot& values) {
  std::vector<ProfileWrite> writes;
#define MIREVAL_SETTINGS_INT_WRITE(accessor, name, member, fallback) \
  writes.push_back({name, FormatProfileInt(values.member)});
#define MIREVAL_SETTINGS_STR_WRITE(accessor, name, member) writes.push_back({name, values.member});
  MIREVAL_SETTINGS_VALUES(MIREVAL_SETTINGS_INT_WRITE, MIREVAL_SETTINGS_STR_WRITE)
#undef MIREVAL_SETTINGS_INT_WRITE
#undef MIREVAL_SETTINGS_STR_WRITE
  return writes;
}

// The string value name of the [Settings] section of document; empty when it is missing.
std::string LoadString(const IniDocument& document, std::string_view name) {
  return document.GetValue(kSettingsSection, name).value_or(std::string());
}

// The integer value name of the [Settings] section of document, or fallback when it is
// missing or empty. Text that begins with no number ("abc") also gives fallback, with a
// warning in warnings, rather than the 0 the system's conversion reads from it.
int32_t LoadInt(const IniDocument& document, std::string_view name, int32_t fallback,
                std::vector<std::string>& warnings) {
  const std::string text = LoadString(document, name);
  if (text.empty()) return fallback;
  if (const std::optional<int32_t> value = ReadProfileInt(text)) return *value;
  warnings.push_back("The setting " + std::string(name) + "=" + text +
                     " is not a number; the default " + FormatProfileInt(fallback) +
                     " is used.");
  return fallback;
}

#define MIREVAL_SETTINGS_COUNT_ROW(...) +1
static_assert(0 MIREVAL_SETTINGS_VALUES(MIREVAL_SETTINGS_COUNT_ROW, MIREVAL_SETTINGS_COUNT_ROW) ==
              kSettingsValueCount);
#undef MIREVAL_SETTINGS_COUNT_ROW

}  // namespace

CConverterSettings& CConverterSettings::Instance() {
  static CConverterSettings* const store = new CConverterSettings();  // never destroyed
  return *store;
}

SettingsSnapshot CConverterSettings::ReadStored(std::vector<std::string>& warnings) const {
  SettingsSnapshot loaded;
  const IniDocument document = profile_.ReadSection(kSettingsSection);
#define MIREVAL_SETTINGS_INT_LOAD(accessor, name, member, fallback) \
  loaded.member = LoadInt(document, name, fallback, warnings);
#define MIREVAL_SETTINGS_STR_LOAD(accessor, name, member) loaded.member = LoadString(document, name);
  MIREVAL_SETTINGS_VALUES(MIREVAL_SETTINGS_INT_LOAD, MIREVAL_SETTINGS_STR_LOAD)
#undef MIREVAL_SETTINGS_INT_LOAD
#undef MIREVAL_SETTINGS_STR_LOAD
  return loaded;
}

std::vector<std::string> CConverterSettings::Load() {
  std::vector<std::string> warnings;
  SettingsSnapshot loaded = ReadStored(warnings);
  std::lock_guard lock(mutex_);
  values_ = std::move(loaded);
  return warnings;
}

void CConverterSettings::ReloadOptions() {
  std::vector<std::string> warnings;  // shown when the settings were first loaded
  SettingsSnapshot loaded = ReadStored(warnings);
  std::lock_guard lock(mutex_);
  loaded.includeSubdir = values_.includeSubdir;
  loaded.outputFolder = std::move(values_.outputFolder);
  loaded.outputFile = std::move(values_.outputFile);
  values_ = std::move(loaded);
}

bool CConverterSettings::SaveRows(int first, int last) const {
  const std::vector<ProfileWrite> rows = RowWrites(Snapshot());
  // A value the file cannot hold (a line break from pasted text) is skipped alone, so it can
  // neither forge other entries nor keep the rest of the group from being saved.
  std::vector<ProfileWrite> writes;
  bool allStorable = true;
  for (int row = first; row < last; ++row) {
    const ProfileWrite& write = rows[static_cast<std::size_t>(row)];
    const bool storable = IniDocument::IsValidValue(*write.value);
    allStorable = allStorable && storable;
    if (storable) writes.push_back(write);
  }
  return profile_.WriteValues(kSettingsSection, writes) && allStorable;
}

bool CConverterSettings::SaveAll() const { return SaveRows(kFirstSaveAllRow, kSettingsValueCount); }

bool CConverterSettings::SaveIncludeSubdir() const {
  return SaveRows(kIncludeSubdirRow, kIncludeSubdirRow + 1);
}

bool CConverterSettings::SaveOutputTargets() const {
  return SaveRows(kOutputFolderRow, kFirstSaveAllRow);
}

SettingsSnapshot CConverterSettings::Snapshot() const {
  std::lock_guard lock(mutex_);
  return values_;
}

#define MIREVAL_SETTINGS_INT_DEFINE(accessor, name, member, fallback) \
  void CConverterSettings::Get##accessor(int32_t& value) const {      \
    std::lock_guard lock(mutex_);                                     \
    value = values_.member;                                           \
  }                                                                   \
  void CConverterSettings::Set##accessor(int32_t value) {             \
    std::lock_guard lock(mutex_);                                     \
    values_.member = value;                                           \
  }
#define MIREVAL_SETTINGS_STR_DEFINE(accessor, name, member)          \
  void CConverterSettings::Get##accessor(std::string& value) const { \
    std::lock_guard lock(mutex_);                                    \
    value = values_.member;                                          \
  }                                                                  \
  void CConverterSettings::Set##accessor(std::string value) {        \
    std::lock_guard lock(mutex_);                                    \
    values_.member = std::move(value);                               \
  }
MIREVAL_SETTINGS_VALUES(MIREVAL_SETTINGS_INT_DEFINE, MIREVAL_SETTINGS_STR_DEFINE)
#undef MIREVAL_SETTINGS_INT_DEFINE
#undef MIREVAL_SETTINGS_STR_DEFINE
