#include "kit/gi/fonts/face_match.h"

#include <atomic>
#include <charconv>
#include <memory>
#include <optional>

#include "common/processor/leak_checks.h"

#ifdef MIREVAL_LEAK_CHECKS
// fontconfig's configuration is the program's, kept until the process ends, and fontconfig loses
// a few bytes while it parses its files (seen with 2.14, when its cache is made): neither is
// ours to free, so sanitizer builds do not report them. The front end's font catalogue says
// the same: a program holding both keeps either one.
extern "C" [[gnu::weak]] const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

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

namespace {

std::atomic<QvFaceMatchKeeper*> keeper{nullptr};

// A match as the keeper holds it: "-" for none, else the index, whether it is named and the
// file, split by spaces.
std::string keptText(bool found, const QvFaceMatch& match) {
  if (!found) return "-";
  return std::to_string(match.index) + (match.named ? " 1 " : " 0 ") + match.file;
}

// A kept text back as a match; false for a text that is none of keptText's.
bool readKept(const std::string& text, bool& found, QvFaceMatch& match) {
  if (text == "-") {
    found = false;
    return true;
  }
  const std::size_t space = text.find(' ');
  if (space == std::string::npos || space == 0 || text.size() < space + 4 || text[space + 2] != ' ' ||
      (text[space + 1] != '0' && text[space + 1] != '1'))
    return false;
  int index = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + space, index);
  if (error != std::errc() || end != text.data() + space || index < 0) return false;
  found = true;
  match.index = index;
  match.named = text[space + 1] == '1';
  match.file = text.substr(space + 3);
  return true;
}

}  // namespace

void qvSetFaceMatchKeeper(QvFaceMatchKeeper* held) { keeper.store(held); }

bool QvFontConfiguration::match(const std::string& family, bool bold, bool italic,
                                QvFaceMatch& match) {
  if (family.empty()) return false;
  QvFaceMatchKeeper* const kept = keeper.load();
  const std::string key = std::string("face ") + (bold ? '1' : '0') + (italic ? '1' : '0') + ' ' + family;
  if (kept != nullptr) {
    bool found = false;
    QvFaceMatch answer;
    if (const std::optional<std::string> text = kept->keptAnswer(key); text && readKept(*text, found, answer)) {
      if (found) match = std::move(answer);
      return found;
    }
  }
  std::call_once(loaded_, [this] { config_ = FcConfigReference(nullptr); });
  if (config_ == nullptr) return false;
  QvFaceMatch answer;
  const bool found = configurationMatch(config_, family, bold, italic, answer);
  if (kept != nullptr) kept->keepAnswer(key, keptText(found, answer));
  if (found) match = std::move(answer);
  return found;
}

bool QvFontConfiguration::configurationMatch(FcConfig* config, const std::string& family, bool bold, bool italic,
                                             QvFaceMatch& match) {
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
