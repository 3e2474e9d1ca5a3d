// The registry reads the front end needs, answered from INI files.
//
// A key path "software\<maker>\<product>\<s1>\<s2>..." below a root stands for the file
// <root folder>/<maker>/<product>.ini and its section "<s1>\<s2>...". The root folder of the
// current user is UserConfigFolder(), that of the local machine MachineConfigFolder(). So
// the settings key software\TolvanSoftware\Mireval\Settings is the section [Settings] of
// $XDG_CONFIG_HOME/TolvanSoftware/Mireval.ini. Key names match without ASCII case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The two registry roots the front end reads.
enum class RegistryRoot { kCurrentUser, kLocalMachine };

// Where an open key lives.
struct RegistryLocation {
  std::size_t depth = 0;         // number of components of the key path (1 = "software")
  std::filesystem::path folder;  // depth 1: the root folder; depth 2: the maker folder
  std::filesystem::path file;    // depth 3 and more: the product's INI file
  std::string section;           // depth 4 and more: the section path, '\\'-joined
};

// Resolves keyPath below root to an existing key; nullopt when a level is missing, the
// first component is not "software", a component is empty or cannot be a file or section
// name, or the root folder is unknown.
std::optional<RegistryLocation> OpenRegistryLocation(RegistryRoot root, std::string_view keyPath);

// One open registry key (closed when empty).
class CRegistryKey {
 public:
  // A closed key below root.
  explicit CRegistryKey(RegistryRoot root = RegistryRoot::kCurrentUser);

  // Opens keyPath below this key's root; false (and closed) when it does not exist.
  bool Open(std::string_view keyPath);

  // Closes the key; nothing happens when it is closed.
  void Close();

  // True while a key is open.
  bool IsOpen() const;

  // Opens keyPath below the current user's root, empties names and appends the names of
  // the key's direct subkeys, sorted without case. False, with names unchanged, when the
  // key cannot be opened or listed.
  bool EnumSubKeyNames(std::string_view keyPath, std::vector<std::string>& names);

  // Opens keyPath below the local machine's root and reads the string valueName into value.
  // The value must fit a 200-byte buffer with its terminating zero (199 characters at most).
  // False, with value unchanged, when the key or value is missing or the value is too long.
  bool QueryMachineString(std::string_view keyPath, std::string_view valueName, std::string& value);

 private:
  RegistryRoot root_;
  std::optional<RegistryLocation> key_;
};

// Size of the buffer QueryMachineString reads into, terminating zero included.
inline constexpr std::size_t kMachineStringBufferSize = 200;
