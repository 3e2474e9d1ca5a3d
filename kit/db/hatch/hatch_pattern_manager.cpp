/*
 * Finds the line families of a named hatch pattern, reading pattern files on demand into one
 * cache. A lookup makes a key of the upper-case name and a suffix for the measurement, empty for
 * custom patterns. Predefined patterns come from a stock file read whole at the first request for
 * its measurement, custom ones from their own file when the cache misses. Host services, when set,
 * locate the files and take the warnings.
 */
#include "kit/db/hatch/hatch_pattern_manager.h"

#include <string>
#include <vector>

#include "kit/db/hatch/hatch_messages.h"
#include "kit/db/hatch/pattern_file.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/system_services.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvHatchPatterns, "QvHatchPatternManager", QvRxObject, QvHatchPatterns::constructInstance)

namespace {

const char16_t kEnglishFile[] = u"acad.pat";
const char16_t kMetricFile[] = u"acadiso.pat";
const char16_t kFileExtension[] = u".pat";
const std::u16string kEnglishSuffix = u"_ENG";
const std::u16string kMetricSuffix = u"_ISO";
constexpr std::uint64_t kLargestFile = 16u << 20;  // pattern files are a few hundred kilobytes

std::u16string upper(const QvString& text) {
  QvString copy = text;
  copy.makeUpper();
  return std::u16string(copy.c_str(), std::size_t(copy.length()));
}

// The file's bytes; empty when it cannot be read or is larger than any pattern file.
std::string fileBytes(const QvString& path) {
  QvRxSystemServices* system = qvSystemServices();
  if (system == nullptr || !system->canAccessFile(path, kQvAccessRead)) return std::string();
  QvStreamBufPtr stream = system->openFileStream(path, kQvAccessRead, kQvShareDenyWrite, kQvOpenExisting);
  const std::uint64_t length = stream->length();
  // The limit also keeps length within the 32-bit count that getBytes is given.
  if (length == 0 || length > kLargestFile) return std::string();
  std::string bytes(std::size_t(length), '\0');
  stream->getBytes(bytes.data(), std::uint32_t(length));
  return bytes;
}

}  // namespace

// Detached from its smart pointer, so the caller takes over the reference.
QvRxObject* QvHatchPatterns::constructInstance() { return QvRxObjectImpl<QvHatchPatterns>::createObject().detach(); }

void QvHatchPatterns::warn(const QvString& text) const {
  if (services_ != nullptr) services_->warnText(text);
}

QvResultCode QvHatchPatterns::load(const QvString& fileName, const QvString& filter, const std::u16string& suffix) {
  const QvString path = services_ != nullptr ? services_->locateFile(fileName, QvString(), kQvFindShapeOrPattern)
                                             : fileName;
  const std::string bytes = path.isEmpty() ? std::string() : fileBytes(path);
  // A missing, unreadable, empty or oversized file ends here with the same code.
  if (bytes.empty()) return eQvFileNotFound;
  std::vector<QvPatternWarning> warnings;
  const std::vector<QvHatchPattern> patterns = qvParsePatternText(bytes, warnings);
  // Refused lines are only reported; the patterns that did parse are still cached.
  for (const QvPatternWarning& warning : warnings) {
    QvString text;
    const QvString reason = services_ != nullptr ? services_->messageText(eQvInvalidInput) : QvString();
    warn(text.format(u"%ls(%d): %ls", fileName.c_str(), warning.lineNumber, reason.c_str()));
  }
  const std::u16string wanted = upper(filter);
  QvResultCode result = eQvBadPatternName;
  for (const QvHatchPattern& pattern : patterns) {
    const std::u16string key = upper(pattern.name);
    if (!wanted.empty() && key != wanted) continue;
    // try_emplace keeps the entry already there, so of two patterns whose names differ only in
    // case the first in the file wins.
    cache_.try_emplace(key + suffix, pattern.lines);
    result = eQvOk;
  }
  return result;
}

QvResultCode QvHatchPatterns::patternLines(std::int32_t kind, const QvString& name, std::int32_t measurement,
                                           QvArray<QvHatchPatternLine>& lines) {
  if (kind != QvDbHatchImpl::kPredefined && kind != QvDbHatchImpl::kCustomDefined) return eQvInvalidInput;
  const bool metric = measurement != 0;
  std::u16string suffix;
  if (kind == QvDbHatchImpl::kPredefined) {
    suffix = metric ? kMetricSuffix : kEnglishSuffix;
    bool& loaded = metric ? metricLoaded_ : englishLoaded_;
    if (!loaded) {
      // Set before the load, so a missing file is searched for and warned about once; that failure
      // is not returned, and the lookup below then gives eQvBadPatternName.
      loaded = true;
      if (load(metric ? kMetricFile : kEnglishFile, QvString(), suffix) == eQvFileNotFound)
        warn(QvString().format(u"%ls: %ls", metric ? kMetricFile : kEnglishFile,
                               services_ != nullptr ? services_->messageText(eQvFileNotFound).c_str() : u""));
    }
  }
  // A metric "ansi31" becomes "ANSI31_ISO", which keeps it apart from the inch pattern of that
  // name.
  const std::u16string key = upper(name) + suffix;
  auto found = cache_.find(key);
  // A failed custom load leaves no mark, so the next request tries the file again. For "brick"
  // that is "brick.pat", of which only the pattern BRICK is cached.
  if (found == cache_.end() && kind == QvDbHatchImpl::kCustomDefined) {
    QvString fileName = name;
    fileName.appendWide(kFileExtension);
    if (const QvResultCode code = load(fileName, name, suffix); code != eQvOk) return code;
    found = cache_.find(key);
  }
  if (found == cache_.end()) return eQvBadPatternName;
  lines = found->second;
  return eQvOk;
}
