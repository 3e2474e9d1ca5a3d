#include "kit/gi/fonts/face_match.h"

#include <memory>

namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// True when family is listed in the substituted pattern bound as strongly as the typeface
// itself (fontconfig adds its generic stand-ins weakly).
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

int indexOf(const FcPattern* pattern) {
  int value = 0;
  return FcPatternGetInteger(pattern, FC_INDEX, 0, &value) == FcResultMatch ? value : 0;
}

}  // namespace

QvFontConfiguration::~QvFontConfiguration() {
  if (config_ != nullptr) FcConfigDestroy(config_);
}

bool QvFontConfiguration::match(const std::string& family, bool bold, bool italic,
                                QvFaceMatch& match) {
  std::call_once(loaded_, [this] { config_ = FcInitLoadConfigAndFonts(); });
  FcConfig* config = config_;
  if (family.empty() || config == nullptr) return false;
  Pattern pattern(FcPatternCreate(), FcPatternDestroy);
  if (!pattern) return false;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const Pattern found(FcFontMatch(config, pattern.get(), &result), FcPatternDestroy);
  FcChar8* matchedFamily = nullptr;
  FcChar8* file = nullptr;
  if (!found || FcPatternGetString(found.get(), FC_FAMILY, 0, &matchedFamily) != FcResultMatch ||
      FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch)
    return false;
  match.file = reinterpret_cast<const char*>(file);
  match.index = indexOf(found.get());
  match.named = isTypefaceOrSubstitute(pattern.get(), matchedFamily);
  return true;
}
