#include "kit/rx/font_map.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "kit/rx/raise.h"

namespace {

std::u16string unitsOf(const QvString& text) {
  return std::u16string(text.c_str(), std::size_t(text.length()));
}

QvString upper(QvString text) {
  text.makeUpper();
  return text;
}

// The characters of bytes, one to one.
QvString charactersOf(const std::u16string& bytes) {
  return QvString(bytes.data(), int(bytes.size()));
}

// One line of a map file as it is read: the key's bytes, and once a ';' was seen the value's.
struct MapLine {
  std::u16string key;
  std::u16string value;
  bool separated = false;

  void take(std::uint8_t byte) {
    if (byte == ';') {
      if (separated) return;  // a further ';' is dropped
      separated = true;
    } else {
      (separated ? value : key).push_back(char16_t(byte));
    }
  }
};

// A font name is text up to its first 0 unit (which a map's bytes may hold), as the searches of
// QvString read it.
QvString textBeforeZero(const QvString& name) {
  const std::size_t zero = unitsOf(name).find(u'\0');
  return zero == std::u16string::npos ? name : name.leftChars(int(zero));
}

// True when name holds a '.' after its first character.
bool hasExtension(const QvString& name) { return name.findCharFrom(u'.', 1) >= 0; }

bool endsWithShx(const QvString& name) { return upper(name.rightChars(4)) == QvString(u".SHX"); }

// The part of name after its last folder separator; the name itself when it has none.
QvString fileNameOf(const QvString& name) {
  const int separator = std::max(name.findLastChar(u'\\'), name.findLastChar(u'/'));
  return name.substringFrom(separator + 1);
}

// The part of name before its first '.', less the underscores that end it (one character kept).
QvString baseNameOf(const QvString& name) {
  QvString base = name.leftChars(name.findChar(u'.'));
  while (base.length() > 1 && base.charAt(base.length() - 1) == u'_')
    base = base.leftChars(base.length() - 1);
  return base;
}

struct ProcessMapper {
  std::mutex lock;
  QvSmartPtr<QvFontMapper> mapper;
};

ProcessMapper& processMapper() {
  static ProcessMapper instance;
  return instance;
}

QvSmartPtr<QvFontMapper> currentMapper() {
  std::lock_guard<std::mutex> guard(processMapper().lock);
  return processMapper().mapper;
}

}  // namespace

// One call of mapFontFile: the chain rules, with the (upper-case) names already tried.
class QvFontMapper::FileMapping {
 public:
  explicit FileMapping(const QvFontMapper& mapper) : mapper_(mapper) {}

  QvString map(const QvString& name) {
    QvString key = upper(textBeforeZero(name));
    if (!tried_.insert(unitsOf(key)).second) return QvString();
    if (const std::optional<QvString> value = mapper_.storedValue(key)) return follow(*value);
    if (const QvString file = fileNameOf(key); file.length() != key.length()) {
      key = file;
      if (QvString found = map(key); !found.isEmpty()) return found;
    }
    if (!hasExtension(key)) return map(qvConcat(key, u".SHX"));
    QvString result = mapper_.mapName(baseNameOf(key));
    if (!result.isEmpty() && upper(result) != key)
      if (QvString further = map(upper(result)); !further.isEmpty()) result = further;
    return result;
  }

 private:
  // A value found: without an extension it is tried with ".SHX", ending in ".SHX" as it is;
  // whatever comes of that takes its place.
  QvString follow(const QvString& value) {
    QvString further;
    if (!hasExtension(value)) further = map(qvConcat(value, u".SHX"));
    else if (endsWithShx(value)) further = map(value);
    return further.isEmpty() ? value : further;
  }

  const QvFontMapper& mapper_;
  std::set<std::u16string> tried_;
};

void QvFontMapper::readMapFile(QvStreamBuf* stream) {
  if (stream == nullptr) qvRaise(eQvNullObjectPointer);
  if (stream->length() - stream->position() > kQvFontMapMaxBytes) qvRaise(eQvOutOfRange);
  Table read;
  const auto enter = [&read](MapLine& line) {
    read.emplace(unitsOf(upper(charactersOf(line.key))), charactersOf(line.value));
    line = MapLine();
  };
  MapLine line;
  while (!stream->isEof()) {
    const std::uint8_t byte = stream->getByte();
    if (byte != '\r' && byte != '\n') line.take(byte);
    else if (line.separated) enter(line);
    else line = MapLine();
  }
  if (line.separated && !line.key.empty() && !line.value.empty()) enter(line);
  std::lock_guard<std::mutex> guard(lock_);
  for (auto& entry : read) table_.insert(std::move(entry));  // a key already held keeps its value
  loaded_ = true;
}

bool QvFontMapper::isLoaded() const {
  std::lock_guard<std::mutex> guard(lock_);
  return loaded_;
}

std::optional<QvString> QvFontMapper::storedValue(const QvString& name) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (!loaded_) return std::nullopt;
  const auto found = table_.find(unitsOf(upper(name)));
  if (found == table_.end()) return std::nullopt;
  return found->second;
}

QvString QvFontMapper::mapName(const QvString& name) const {
  return storedValue(name).value_or(QvString());
}

QvString QvFontMapper::mapFontFile(const QvString& name) const {
  if (!isLoaded()) return QvString();
  return FileMapping(*this).map(name);
}

QvSmartPtr<QvFontMapper> qvNewFontMapper() { return QvRxObjectImpl<QvFontMapper>::createObject(); }

void qvLoadFontMap(QvStreamBuf* stream) {
  QvSmartPtr<QvFontMapper> mapper;
  {
    std::lock_guard<std::mutex> guard(processMapper().lock);
    if (processMapper().mapper.isNull()) processMapper().mapper = qvNewFontMapper();
    mapper = processMapper().mapper;
  }
  mapper->readMapFile(stream);
}

bool qvFontMapLoaded() {
  const QvSmartPtr<QvFontMapper> mapper = currentMapper();
  return !mapper.isNull() && mapper->isLoaded();
}

void qvMapFontName(QvString& mapped, const QvString& name, bool asFile) {
  const QvSmartPtr<QvFontMapper> mapper = currentMapper();
  if (mapper.isNull()) mapped.makeEmpty();
  else mapped = asFile ? mapper->mapFontFile(name) : mapper->mapName(name);
}

void qvReleaseFontMapper() {
  QvSmartPtr<QvFontMapper> released;
  std::lock_guard<std::mutex> guard(processMapper().lock);
  std::swap(released, processMapper().mapper);
}
