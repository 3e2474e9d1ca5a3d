#include "kit/rx/font_map.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/rx/file_path.h"
#include "kit/rx/raise.h"

namespace {

using FontMap = std::map<std::u16string, QvString>;

struct FontMapper {
  std::mutex lock;
  std::unique_ptr<FontMap> map;
};

FontMapper& mapper() {
  static FontMapper instance;
  return instance;
}

std::u16string keyOf(QvString name) {
  name.trimLeftSpaces().trimRightSpaces().makeUpper();
  return std::u16string(name.c_str(), name.length());
}

QvString trimmed(const std::string_view text) {
  QvString result = qvPathFromUtf8(std::string(text));
  result.trimLeftSpaces().trimRightSpaces();
  return result;
}

void addLine(FontMap& map, std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::size_t separator = line.find(';');
  if (line.empty() || line.front() == '#' || separator == std::string_view::npos) return;
  QvString font = trimmed(line.substr(0, separator));
  QvString substitute = trimmed(line.substr(separator + 1));
  if (font.isEmpty() || substitute.isEmpty()) return;
  map[keyOf(font)] = substitute;
}

std::string readRest(QvStreamBuf* stream) {
  if (stream == nullptr) qvRaise(eQvNullObjectPointer);
  const std::uint64_t left = stream->length() - stream->position();
  if (left > kQvFontMapMaxBytes) qvRaise(eQvOutOfRange);
  std::string bytes(static_cast<std::size_t>(left), '\0');
  if (left != 0) stream->getBytes(bytes.data(), static_cast<std::uint32_t>(left));
  return bytes;
}

QvString bareFileName(const QvString& name) {
  int slash = std::max(name.findLastChar(u'/'), name.findLastChar(u'\\'));
  return name.substringFrom(slash + 1);
}

QvString upper(QvString text) {
  text.makeUpper();
  return text;
}

// True when name holds a '.' after its first character.
bool hasExtension(const QvString& name) { return name.findCharFrom(u'.', 1) >= 0; }

bool endsWithShx(const QvString& name) { return upper(name.rightChars(4)) == QvString(u".SHX"); }

// The chain rules of qvMapFontFile; tried holds the (upper-case) names already looked up.
class FileMapping {
 public:
  QvString map(const QvString& name) {
    QvString key = upper(name);
    if (!tried_.insert(std::u16string(key.c_str(), std::size_t(key.length()))).second) return QvString();
    QvString value;
    if (qvLookUpMappedFontName(value, key, false)) return follow(value);
    if (const QvString bare = bareFileName(key); bare.length() != key.length()) {
      key = bare;
      if (QvString found = map(key); !found.isEmpty()) return found;
    }
    if (!hasExtension(key)) return map(qvConcat(key, u".SHX"));
    QvString base = key.leftChars(key.findChar(u'.'));
    while (base.length() > 1 && base.c_str()[base.length() - 1] == u'_') base = base.leftChars(base.length() - 1);
    QvString result;
    if (!qvLookUpMappedFontName(result, base, false)) return QvString();
    if (upper(result) != key)
      if (QvString further = map(upper(result)); !further.isEmpty()) result = further;
    return result;
  }

 private:
  // A substitute found: without an extension it is tried with ".SHX", ending in ".SHX" as it
  // is; whatever comes of that replaces it.
  QvString follow(const QvString& value) {
    QvString further;
    if (!hasExtension(value)) further = map(qvConcat(value, u".SHX"));
    else if (endsWithShx(value)) further = map(value);
    return further.isEmpty() ? value : further;
  }

  std::set<std::u16string> tried_;
};

}  // namespace

bool qvIsFontMapLoaded() {
  std::lock_guard<std::mutex> guard(mapper().lock);
  return mapper().map != nullptr;
}

void qvLoadFontMap(QvStreamBuf* stream) {
  const std::string text = readRest(stream);
  auto map = std::make_unique<FontMap>();
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    addLine(*map, rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  std::lock_guard<std::mutex> guard(mapper().lock);
  mapper().map = std::move(map);
}

void qvUnloadFontMap() {
  std::lock_guard<std::mutex> guard(mapper().lock);
  mapper().map.reset();
}

bool qvLookUpMappedFontName(QvString& mapped, const QvString& fontName, bool fileFlag) {
  mapped.makeEmpty();
  std::lock_guard<std::mutex> guard(mapper().lock);
  if (mapper().map == nullptr) return false;
  const FontMap& map = *mapper().map;
  auto found = map.find(keyOf(fontName));
  if (found == map.end() && fileFlag) found = map.find(keyOf(bareFileName(fontName)));
  if (found == map.end()) return false;
  mapped = found->second;
  return true;
}

QvString qvMapFontFile(const QvString& fileName) {
  if (!qvIsFontMapLoaded()) return QvString();
  return FileMapping().map(fileName);
}
