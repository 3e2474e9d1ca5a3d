// Where settings live on this platform: the per-user configuration folder of the XDG base
// directory rules, and the file that stands for a product's registry key.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config (HOME from the environment, else from the password database). A relative
// XDG_CONFIG_HOME is ignored, as the XDG rules require. Nullopt when no home is known.
std::optional<std::filesystem::path> UserConfigFolder();

// The machine-wide configuration folder: the first absolute entry of $XDG_CONFIG_DIRS,
// else /etc/xdg.
std::filesystem::path MachineConfigFolder();

// True when name can stand as one file-name component: not empty, not "." or "..", and
// without '/', '\\' or a zero byte (a name from a caller never walks out of its folder).
bool IsPlainName(std::string_view name);

// The entry of folder whose name equals name without ASCII case, the exact spelling
// preferred; nullopt when there is none or the folder cannot be listed.
std::optional<std::filesystem::path> FindEntryNoCase(const std::filesystem::path& folder,
                                                     std::string_view name);

// Creates folder and its missing parents, each private to the user (mode 0700); existing
// levels are left as they are. True when folder is a directory afterwards.
bool CreatePrivateFolders(const std::filesystem::path& folder);

// The maker folder <root>/<maker>, its name matched without case; with create, made (see
// CreatePrivateFolders) when missing. Nullopt when it is no folder (or cannot be made).
std::optional<std::filesystem::path> MakerFolder(const std::filesystem::path& root, std::string_view maker,
                                                 bool create);

// The file that holds a product's key: <root>/<maker>/<product>.ini, existing folder and file
// names matched without case. With create, a missing maker folder is created (see
// CreatePrivateFolders) and the path of the file is returned whether or not it exists yet;
// without, nullopt unless both the folder and the file exist. Nullopt too when maker or
// product is not a plain name.
std::optional<std::filesystem::path> ProductKeyFile(const std::filesystem::path& root,
                                                    std::string_view maker,
                                                    std::string_view product, bool create);
