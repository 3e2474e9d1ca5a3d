/*
 * Resolves registry-style key paths to folders, INI files and sections, and answers queries from
 * them. OpenRegistryLocation splits and checks the path, then looks for each level on disk without
 * creating anything. CRegistryKey keeps only the resulting location, not an open file or parsed
 * document, so its queries read the disk again. Its enumeration and machine-string calls resolve
 * their own path first, replacing whichever key was open before, even when they fail.
 */
#include "frontend/platform/registry_key.h"

#include <algorithm>

#include "frontend/platform/ascii_case.h"
#include "frontend/platform/ini_document.h"
#include "frontend/platform/private_profile.h"
#include "frontend/platform/settings_location.h"

namespace fs = std::filesystem;

namespace {

constexpr char kKeySeparator = '\\';

// The result has at least one part, so callers may use parts[0] unchecked. Doubled or trailing
// separators give empty parts: "software\A\" becomes "software", "A" and "", and the name checks
// then refuse it.
std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  while (true) {
    const auto separator = path.find(kKeySeparator);
    parts.emplace_back(path.substr(0, separator));
    if (separator == std::string_view::npos) return parts;
    path.remove_prefix(separator + 1);
  }
}

std::optional<fs::path> RootFolder(RegistryRoot root) {
  if (root == RegistryRoot::kLocalMachine) return MachineConfigFolder();
  return UserConfigFolder();
}

// True when a section of the file is the key itself or lies below it.
bool SectionKeyExists(const IniDocument& document, std::string_view section) {
  // A section "A\B" makes the key "A" exist even without a section [A]. The separator in the
  // prefix keeps "AB" from counting as lying below "A".
  const std::string prefix = std::string(section) + kKeySeparator;
  for (const std::string& name : document.SectionNames()) {
    if (EqualsNoCase(name, section) ||
        (name.size() > prefix.size() &&
         EqualsNoCase(std::string_view(name).substr(0, prefix.size()), prefix))) {
      return true;
    }
  }
  return false;
}

// The first spelling met is kept: after "View", a later "VIEW" is dropped. Empty names are
// skipped, such as the one left by a file called just ".ini".
void AddUnique(std::vector<std::string>& names, std::string name) {
  if (name.empty()) return;
  for (const std::string& known : names) {
    if (EqualsNoCase(known, name)) return;
  }
  names.push_back(std::move(name));
}

// Names of the subkeys of a key at depth 1 (maker folders) or 2 (product files).
std::optional<std::vector<std::string>> FolderSubKeys(const RegistryLocation& key) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(key.folder, error);
  if (error) return std::nullopt;
  for (fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) return std::nullopt;
    const std::string name = it->path().filename().string();
    if (key.depth == 1 && it->is_directory(error)) {
      AddUnique(names, name);
    } else if (key.depth == 2 && it->is_regular_file(error) && EndsWithNoCase(name, ".ini")) {
      // Cuts the four characters of the extension, so "Mireval.ini" is listed as "Mireval".
      AddUnique(names, name.substr(0, name.size() - 4));
    }
  }
  return names;
}

// Names of the subkeys of a key at depth 3 or more: the next component of every section
// below the key.
std::optional<std::vector<std::string>> SectionSubKeys(const RegistryLocation& key) {
  const IniLoadResult loaded = LoadIniFile(key.file);
  if (loaded.status != IniReadStatus::kRead) return std::nullopt;
  // At depth 3 the prefix is empty, so the first component of every named section counts as a
  // subkey.
  const std::string prefix = key.section.empty() ? std::string() : key.section + kKeySeparator;
  std::vector<std::string> names;
  for (const std::string& section : loaded.document.SectionNames()) {
    if (section.size() <= prefix.size() ||
        !EqualsNoCase(std::string_view(section).substr(0, prefix.size()), prefix)) {
      continue;
    }
    // For the key section "Settings", the section "Settings\View\Grid" leaves "View\Grid" and so
    // adds "View".
    const std::string rest = section.substr(prefix.size());
    AddUnique(names, rest.substr(0, rest.find(kKeySeparator)));
  }
  return names;
}

}  // namespace

std::optional<RegistryLocation> OpenRegistryLocation(RegistryRoot root, std::string_view keyPath) {
  const std::vector<std::string> parts = SplitKeyPath(keyPath);
  const std::optional<fs::path> rootFolder = RootFolder(root);
  if (!rootFolder || !EqualsNoCase(parts[0], "software")) return std::nullopt;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The first three components become folder and file names and must not lead out of their
    // folder; later ones only form a section name, so the INI rules apply to them.
    const bool valid = i < 3 ? IsPlainName(parts[i]) : IniDocument::IsValidSectionName(parts[i]);
    if (!valid) return std::nullopt;
  }
  RegistryLocation key;
  key.depth = parts.size();
  std::error_code error;
  if (key.depth == 1) {
    key.folder = *rootFolder;
    return fs::is_directory(key.folder, error) ? std::optional(key) : std::nullopt;
  }
  if (key.depth == 2) {
    // The false here and in the ProductKeyFile call means look up only: opening a key must not
    // create folders.
    const std::optional<fs::path> maker = MakerFolder(*rootFolder, parts[1], false);
    if (!maker) return std::nullopt;
    key.folder = *maker;
    return key;
  }
  const std::optional<fs::path> file = ProductKeyFile(*rootFolder, parts[1], parts[2], false);
  if (!file) return std::nullopt;
  key.file = *file;
  for (std::size_t i = 3; i < parts.size(); ++i) {
    // Components from the fourth on are joined again: "software\M\P\A\B" gives the section "A\B".
    key.section += (i > 3 ? std::string(1, kKeySeparator) : std::string()) + parts[i];
  }
  if (key.depth == 3) {
    // The file must really load, so a product file that is unreadable or over the size limit is no
    // key, although its name may still be listed at depth 2.
    return LoadIniFile(key.file).status == IniReadStatus::kRead ? std::optional(key) : std::nullopt;
  }
  const IniLoadResult loaded = LoadIniFile(key.file);
  if (loaded.status != IniReadStatus::kRead || !SectionKeyExists(loaded.document, key.section)) {
    return std::nullopt;
  }
  return key;
}

CRegistryKey::CRegistryKey(RegistryRoot root) : root_(root) {}

// A failed open also drops the key held before, since key_ is overwritten with the empty result.
bool CRegistryKey::Open(std::string_view keyPath) {
  key_ = OpenRegistryLocation(root_, keyPath);
  return key_.has_value();
}

void CRegistryKey::Close() { key_.reset(); }

bool CRegistryKey::IsOpen() const { return key_.has_value(); }

bool CRegistryKey::EnumSubKeyNames(std::string_view keyPath, std::vector<std::string>& names) {
  // Uses the current user's root whatever root_ says, and leaves the key open afterwards if it
  // exists.
  key_ = OpenRegistryLocation(RegistryRoot::kCurrentUser, keyPath);
  if (!key_) return false;
  std::optional<std::vector<std::string>> found =
      key_->depth <= 2 ? FolderSubKeys(*key_) : SectionSubKeys(*key_);
  if (!found) return false;
  // Directory order is unspecified, so sorting gives callers a stable list. names is assigned only
  // after every step has succeeded.
  std::sort(found->begin(), found->end(), LessNoCase);
  names = std::move(*found);
  return true;
}

bool CRegistryKey::QueryMachineString(std::string_view keyPath, std::string_view valueName,
                                      std::string& value) {
  key_ = OpenRegistryLocation(RegistryRoot::kLocalMachine, keyPath);
  // Values live in sections, so a key that stops at the product file or above has none to read.
  if (!key_ || key_->depth < 4) return false;
  const IniLoadResult loaded = LoadIniFile(key_->file);
  std::optional<std::string> found = loaded.document.GetValue(key_->section, valueName);
  // The added 1 is the terminating zero: 199 characters need 200 bytes and pass, while 200 need
  // 201 and fail.
  if (!found || found->size() + 1 > kMachineStringBufferSize) return false;
  value = std::move(*found);
  return true;
}
