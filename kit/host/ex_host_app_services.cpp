#include "kit/host/ex_host_app_services.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

#include "kit/rx/file_path.h"

namespace {

// The folder and every folder below it (fonts are kept in nested folders here, where the
// original kept them in one).
void addFolderTree(const std::string& top, std::vector<QvString>& folders) {
  std::error_code error;
  if (!std::filesystem::is_directory(top, error)) return;
  folders.push_back(qvPathFromUtf8(top));
  for (auto it = std::filesystem::recursive_directory_iterator(top, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->is_directory(error)) folders.push_back(qvPathFromUtf8(it->path().string()));
}

}  // namespace

std::vector<QvString> ExHostAppServices::systemFontFolders() {
  std::vector<QvString> folders;
  FcConfig* config = FcInitLoadConfig();
  if (config == nullptr) return folders;
  if (FcStrList* list = FcConfigGetFontDirs(config)) {
    while (FcChar8* folder = FcStrListNext(list))
      addFolderTree(reinterpret_cast<const char*>(folder), folders);
    FcStrListDone(list);
  }
  FcConfigDestroy(config);
  return folders;
}

QvKitServicesPtr qvNewKitServices() {
  return QvKitServicesPtr::adopt(new QvRxObjectImpl<QvKitServices>());
}
