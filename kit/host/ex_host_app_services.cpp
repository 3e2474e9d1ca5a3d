#include "kit/host/ex_host_app_services.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

#include "kit/db/core/database/database.h"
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

// True when family is the typeface asked for or a substitute the font configuration names for
// it: a family of the substituted pattern bound as strongly as the typeface itself (the
// families fontconfig adds weakly are stand-ins offered for any typeface).
bool isTypefaceOrSubstitute(const FcPattern* substituted, const FcChar8* family) {
  FcValue listed;
  FcValueBinding binding = FcValueBindingWeak;
  for (int i = 0;
       FcPatternGetWithBinding(substituted, FC_FAMILY, i, &listed, &binding) == FcResultMatch;
       ++i) {
    if (binding != FcValueBindingWeak && listed.type == FcTypeString &&
        FcStrCmpIgnoreCase(listed.u.s, family) == 0)
      return true;
  }
  return false;
}

}  // namespace

struct ExHostAppServices::FontConfig {
  FcConfig* config = FcInitLoadConfigAndFonts();
  ~FontConfig() {
    if (config != nullptr) FcConfigDestroy(config);
  }
};

ExHostAppServices::~ExHostAppServices() { delete fonts_; }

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
  const std::string family = qvPathToUtf8(typeface);
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr || family.empty()) {
    if (pattern != nullptr) FcPatternDestroy(pattern);
    return QvString();
  }
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (fonts_ == nullptr) fonts_ = new FontConfig;
  FcConfigSubstitute(fonts_->config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match =
      fonts_->config == nullptr ? nullptr : FcFontMatch(fonts_->config, pattern, &result);
  FcChar8* matchedFamily = nullptr;
  FcChar8* file = nullptr;
  bool found = match != nullptr &&
               FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
               FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
               isTypefaceOrSubstitute(pattern, matchedFamily);
  const QvString fileName = found ? qvPathFromUtf8(reinterpret_cast<const char*>(file)) : QvString();
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return fileName;
}

QvKitServicesPtr qvNewKitServices() {
  return QvKitServicesPtr::adopt(new QvRxObjectImpl<QvKitServices>());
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
