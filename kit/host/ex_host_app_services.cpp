#include "kit/host/ex_host_app_services.h"

#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <string_view>

#include "common/paths/folder_listings.h"
#include "kit/db/core/database/database.h"
#include "kit/gi/fonts/face_match.h"
#include "kit/gs/base_device.h"
#include "kit/gs/bitmap/bitmap_module.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"
#include "kit/rx/file_path.h"

namespace {

// Folders of trees, each listed once in the order first met. A tree walked to its end without
// an error is kept by the real folders it went into: a later top among them holds nothing
// the walk did not list. Each folder read to its end gives its entries to entries (when there
// are some to keep them), so a search for a name in it need not list it again.
struct FolderTrees {
  std::vector<QvString> folders;
  std::set<std::string> listed;
  std::set<std::string> walked;
  FolderListings* entries = nullptr;

  void list(const std::string& folder) {
    if (listed.insert(folder).second) folders.push_back(qvPathFromUtf8(folder));
  }
};

// Walks the folders below path, each in the order the system lists its entries: a folder met is
// listed and walked into at once, a link to a folder listed but not walked into (the order and
// the folders of std::filesystem's recursive walk, without its path object for every entry).
// False when a folder could not be read to its end, which ends the walk.
bool walkFolder(const std::string& path, FolderTrees& trees, std::vector<std::string>& entered) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return false;
  const std::unique_ptr<DIR, int (*)(DIR*)> closing(folder, ::closedir);
  const bool endsInSlash = path.back() == '/';
  FolderListings::Names names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      if (errno != 0) return false;
      if (trees.entries != nullptr)
        trees.entries->keep(endsInSlash ? path : path + '/', std::move(names));
      return true;
    }
    const std::string_view name(entry->d_name);
    if (trees.entries != nullptr) names.add(name);
    if (name == "." || name == "..") continue;
    std::string below = path;
    if (!endsInSlash) below += '/';
    below += name;
    unsigned char type = entry->d_type;
    struct stat status {};
    if (type == DT_UNKNOWN && ::lstat(below.c_str(), &status) == 0)
      type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
    if (type == DT_LNK && ::stat(below.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) trees.list(below);
    if (type != DT_DIR) continue;
    trees.list(below);
    entered.push_back(below);
    if (!walkFolder(below, trees, entered)) return false;
  }
}

// The folder and every folder below it (fonts are kept in nested folders here, where the
// original kept them in one).
void addFolderTree(const std::string& top, FolderTrees& trees) {
  if (trees.walked.count(top) != 0) return;
  std::error_code error;
  if (!std::filesystem::is_directory(top, error)) return;
  trees.list(top);
  std::vector<std::string> entered{top};
  if (walkFolder(top, trees, entered)) trees.walked.insert(entered.begin(), entered.end());
}

// fontconfig's font folders and the folders below them, as the process's configuration says.
// That configuration is shared with whoever else in the program asks fontconfig (the front end
// loads it for its own fonts): loading a private copy cost as much again.
std::vector<QvString> readFontFolders(FolderListings* entries) {
  std::vector<std::string> tops;
  FcConfig* config = FcConfigReference(nullptr);
  if (config == nullptr) return {};
  if (FcStrList* list = FcConfigGetFontDirs(config)) {
    while (FcChar8* folder = FcStrListNext(list)) tops.emplace_back(reinterpret_cast<const char*>(folder));
    FcStrListDone(list);
  }
  FcConfigDestroy(config);
  return qvFolderTrees(tops, entries);
}

}  // namespace

std::vector<QvString> qvFolderTrees(const std::vector<std::string>& tops, FolderListings* entries) {
  FolderTrees trees;
  trees.entries = entries;
  for (const std::string& top : tops) addFolderTree(top, trees);
  return std::move(trees.folders);
}

ExHostAppServices::ExHostAppServices() : fonts_(std::make_unique<QvFontConfiguration>()) {}

ExHostAppServices::~ExHostAppServices() { destroyMembers(); }

void ExHostAppServices::destroyMembers() {
  releaseManagers();
  setMeterPrefix(QvString());
  QvDbHostAppServices::writeFONTALT(QvString());
  QvDbHostAppServices::writeLOCALROOTPREFIX(QvString());
}

std::vector<QvString> ExHostAppServices::systemFontFolders() {
  std::lock_guard<std::mutex> guard(answersLock_);
  if (!fontFolders_) fontFolders_ = readFontFolders(&folderListings());
  return *fontFolders_;
}

bool ExHostAppServices::findTrueTypeFontFile(const QvString& typeface, bool bold, bool italic,
                                             QvString& fileName) {
  std::lock_guard<std::mutex> guard(answersLock_);
  FaceAsked asked{std::u16string(typeface.c_str(), std::size_t(typeface.length())), bold, italic};
  auto answer = answers_.find(asked);
  if (answer == answers_.end())
    answer = answers_.emplace(std::move(asked), matchTrueTypeFontFile(typeface, bold, italic)).first;
  if (answer->second.isEmpty()) return false;
  fileName = answer->second;
  return true;
}

QvString ExHostAppServices::matchTrueTypeFontFile(const QvString& typeface, bool bold,
                                                  bool italic) {
  QvFaceMatch match;
  if (!fonts_->match(qvPathToUtf8(typeface), bold, italic, match) || !match.named)
    return QvString();
  return qvPathFromUtf8(match.file);
}

QvKitServicesPtr qvNewKitServices() {
  return QvKitServicesPtr::adopt(new QvRxObjectImpl<QvKitServices>());
}

QvRxObjectPtr ExHostAppServices::gsBitmapDevice() {
  try {
    const QvSmartPtr<QvRxModule> loaded = qvDynamicLinker()->loadModule(QvString(kQvBitmapModuleName), false);
    const QvSmartPtr<QvGsModule> module(loaded.get());
    if (module.isNull()) qvRaise(eQvNotThatKindOfClass);
    QvGsDevicePtr device = module->createBitmapDevice();
    if (device.isNull()) qvRaise(eQvNotThatKindOfClass);
    return QvRxObjectPtr(device.get());
  } catch (const QvError& error) {
    if (!bitmapDeviceFailureTold_) warnError(error);
    bitmapDeviceFailureTold_ = true;
    return QvRxObjectPtr();
  }
}

QvRxObjectPtr ExHostAppServices::createDatabase(bool defaults, std::int32_t measurement) {
  return qvCreateDatabase(this, defaults, measurement);
}

std::string qvWarningLine(const QvString& warning) {
  std::string line = qvPathToUtf8(warning);
  for (std::size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at))
    line.replace(at, 1, ": ");
  return line;
}
