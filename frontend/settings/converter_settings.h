// The converter's settings store: every user setting in memory, loaded at once from the
// settings profile and saved back in three groups.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "frontend/settings/settings_profile.h"
#include "frontend/settings/settings_values.h"

// Holds the 24 settings of settings_values.h. The dialogs change them through the setters
// on the main thread; a conversion takes a Snapshot when it starts and never reads the store
// again, so no setting changes under a running conversion. Every member may be called from
// any thread (the values are guarded by a lock); the profile's names are set once at start.
class CConverterSettings {
 public:
  // The process's one store, created on first use with the defaults of the table and a
  // profile without names; it lives until the process ends.
  static CConverterSettings& Instance();

  // A store of its own (tools and tests); the front end uses Instance().
  CConverterSettings() = default;
  CConverterSettings(const CConverterSettings&) = delete;
  CConverterSettings& operator=(const CConverterSettings&) = delete;

  // The storage the store loads from and saves to.
  CSettingsProfile& GetProfile() { return profile_; }

  // Reads all 24 values from the profile's [Settings] section, the storage read once (see
  // CSettingsProfile::ReadSection); a value that is missing, or
  // storage that cannot be opened or read, gives the table's default. An integer value whose
  // text begins with no number ("abc", which the system would read as 0: A0 paper, a black
  // background, one PDF per page) also gives the default, and returns one warning line per
  // such value naming it, its text and the default used; otherwise the result is empty. In
  // registry mode the settings file and its section are created when missing.
  std::vector<std::string> Load();

  // Reads the options again as another process may have saved them ("PaperSizeBy" to
  // "PDFKeywords", loaded as Load loads them, its warnings dropped), keeping the values the
  // main dialog holds itself ("IncludeSubdir", "OutputFolder", "OutputFile") as they are in
  // memory.
  void ReloadOptions();

  // Writes every value from "PaperSizeBy" to "PDFKeywords", in table order, in one atomic
  // replacement; "IncludeSubdir", "OutputFolder" and "OutputFile" are not written. True on
  // success; on failure storage is unchanged (callers may ignore the result, as the dialogs do).
  bool SaveAll() const;

  // Writes "IncludeSubdir" alone; true on success.
  bool SaveIncludeSubdir() const;

  // Writes "OutputFolder" and "OutputFile"; true on success.
  bool SaveOutputTargets() const;

  // A copy of every value as it stands now, for a conversion to work from.
  SettingsSnapshot Snapshot() const;

  // Get<Name> stores the value in its argument; Set<Name> changes memory only (nothing is
  // written until a save runs). Names follow settings_values.h, e.g. GetPaperSizeId,
  // SetOutputPdfFileOpt, GetPdfAuthor.
#define MIREVAL_SETTINGS_INT_ACCESSORS(accessor, name, member, fallback) \
  void Get##accessor(int32_t& value) const;                              \
  void Set##accessor(int32_t value);
#define MIREVAL_SETTINGS_STR_ACCESSORS(accessor, name, member) \
  void Get##accessor(std::string& value) const;                \
  void Set##accessor(std::string value);
  MIREVAL_SETTINGS_VALUES(MIREVAL_SETTINGS_INT_ACCESSORS, MIREVAL_SETTINGS_STR_ACCESSORS)
#undef MIREVAL_SETTINGS_INT_ACCESSORS
#undef MIREVAL_SETTINGS_STR_ACCESSORS

 private:
  // Writes the values of table rows [first, last) of the current values.
  bool SaveRows(int first, int last) const;
  // Every value as the storage holds it; warnings get one line per value out of range.
  SettingsSnapshot ReadStored(std::vector<std::string>& warnings) const;

  CSettingsProfile profile_;
  mutable std::mutex mutex_;
  SettingsSnapshot values_;
};
