#include "kit/rx/system_services.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <random>
#include <string_view>

#include "common/processor/processor_features.h"
#include "kit/rx/code_page_table.h"
#include "kit/rx/error.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/rx/message_table.h"
#include "kit/rx/rx_messages.h"

namespace {

bool statFile(const QvString& path, struct stat& status) {
  return !path.isEmpty() && ::stat(qvPathToUtf8(path).c_str(), &status) == 0;
}

// Times are kept as 32-bit seconds, as the drawing formats store them.
std::int64_t asStoredSeconds(time_t seconds) { return std::int64_t(std::int32_t(seconds)); }

}  // namespace

QvCodePageId qvCodePageIdOfAnsiCodePage(std::uint32_t ansiCodePage) {
  struct Pair {
    std::uint32_t ansi;
    QvCodePageId id;
  };
  static constexpr Pair pairs[] = {{874, 37},  {932, 38},  {936, 39},  {949, 40},  {950, 41},
                                   {1200, 43}, {1250, 28}, {1251, 29}, {1252, 30}, {1253, 32},
                                   {1254, 33}, {1255, 34}, {1256, 35}, {1257, 36}};
  for (const Pair& pair : pairs)
    if (pair.ansi == ansiCodePage) return pair.id;
  return kQvCodePageUndefined;
}

ExSystemServices::ExSystemServices()
    : codePage_(qvCodePageIdOfAnsiCodePage(qvThreadAnsiCodePage())) {}

QvStreamBufPtr ExSystemServices::openFileStream(const QvString& path, std::uint32_t access,
                                                std::uint32_t shareMode, std::uint32_t creation) {
  if (path.isEmpty()) qvRaise(eQvNoFilename);
  QvSmartPtr<QvBaseFileBuf> stream;
  if (access == kQvAccessRead)
    stream = QvSmartPtr<QvBaseFileBuf>::adopt(QvRxObjectImpl<QvRdFileBuf>::createObject().detach());
  else
    stream = QvSmartPtr<QvBaseFileBuf>::adopt(QvRxObjectImpl<QvWrFileBuf>::createObject().detach());
  stream->open(path, shareMode, access, creation);
  return QvStreamBufPtr::adopt(stream.detach());
}

bool ExSystemServices::canAccessFile(const QvString& path, std::uint32_t access) {
  int mode = int((access >> 30) & 3) * 2;  // read 4, write 2, both 6, neither 0
  struct stat status {};
  if (path.isEmpty() || ::access(qvPathToUtf8(path).c_str(), mode) != 0) return false;
  return statFile(path, status) && !S_ISDIR(status.st_mode);
}

std::int64_t ExSystemServices::fileCreationTime(const QvString& path) {
  struct stat status {};
  return statFile(path, status) ? asStoredSeconds(status.st_ctime) : -1;
}

std::int64_t ExSystemServices::fileModificationTime(const QvString& path) {
  struct stat status {};
  return statFile(path, status) ? asStoredSeconds(status.st_mtime) : -1;
}

std::int64_t ExSystemServices::fileSize(const QvString& path) {
  struct stat status {};
  return statFile(path, status) && !S_ISDIR(status.st_mode) ? std::int64_t(status.st_size) : -1;
}

QvString ExSystemServices::formatMessageArgs(QvResultCode code, QvFormatArgs args) {
  const char16_t* entry = qvMessageTableEntry(code);
  if (entry != nullptr && args.empty()) return QvString(entry);
  return qvFormatMessageFromTable(code, args);
}

namespace {

#if defined(__x86_64__)
// A value of the processor's random number generator, asked up to 100 times as the library's
// device asks it; false when it gives none.
__attribute__((target("rdrnd"))) bool processorRandom(unsigned& value) {
  for (int tries = 0; tries < 100; ++tries)
    if (_rdrand32_step(&value) != 0) return true;
  return false;
}
#endif

// Values of the processor's random number generator where it has one (a fraction of a
// microsecond a value), asked directly: the library's device, made for it, asks the processor
// for its features again, which costs microseconds on a virtual machine. Else values of the
// thread's library device, made on first use, which asks the processor's entropy source first.
// False when the processor's generator gives none.
bool randomValues(unsigned (&values)[16]) {
#if defined(__x86_64__)
  if (Processor().rdrand) {
    for (unsigned& value : values)
      if (!processorRandom(value)) return false;
    return true;
  }
#endif
  thread_local std::random_device device;
  for (unsigned& value : values) value = device();
  return true;
}

// The bytes from the system's generator; false when it gives none.
bool systemRandomBytes(std::uint8_t (&bytes)[16]) { return ::getentropy(bytes, sizeof bytes) == 0; }

}  // namespace

// Each byte is a value of the generator randomValues asks. A processor generator that fails or
// is stuck (every value the same, as some processors give after a sleep) is passed over for the
// system's generator. The text ("{8-4-4-4-12}" upper-case hex digits) is written unit by unit:
// the digits need no code page.
QvString ExSystemServices::newGuidText() {
  unsigned values[16] = {};  // zero past a processor generator that gave up
  const bool given = randomValues(values);
  std::uint8_t bytes[16];
  bool allSame = true;
  for (std::size_t i = 0; i < std::size(bytes); ++i) {
    allSame = allSame && values[i] == values[0];
    bytes[i] = std::uint8_t(values[i]);
  }
  if (!given || allSame) systemRandomBytes(bytes);
  bytes[6] = std::uint8_t((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = std::uint8_t((bytes[8] & 0x3F) | 0x80);  // variant 1
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  char16_t text[38];
  std::size_t at = 0;
  text[at++] = u'{';
  for (std::size_t i = 0; i < std::size(bytes); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text[at++] = u'-';
    text[at++] = kDigits[bytes[i] >> 4];
    text[at++] = kDigits[bytes[i] & 0x0F];
  }
  text[at++] = u'}';
  return QvString(text, int(at));
}

QvRxModule* ExSystemServices::loadModuleBinary(const QvString& name, bool silent) {
  QvRxModule* module = qvFindStaticModule(name);
  if (module == nullptr && !silent) throw QvError_FileNotFound(name);
  return module;
}

void ExSystemServices::unloadModuleBinary(QvRxModule* module) {
  if (module != nullptr) module->deleteModule();
}

QvString ExSystemServices::moduleFileName(const QvString& applicationName) {
  QvString name = applicationName;
  name.trimLeftSpaces().trimRightSpaces();
  return name.appendWide(u".tlx");
}

QvRxSystemHooks& qvSystemHooks() {
  static QvRxSystemHooks hooks;
  return hooks;
}

const QvRxStaticModuleEntry* qvStaticModuleMap() { return qvSystemHooks().staticModuleMap; }

namespace {

// Whether the units of text, up to its 0 unit, are those of wanted; the first unit that differs
// ends the comparison (most entries differ from the name at their first unit).
bool sameText(const char16_t* text, std::u16string_view wanted) {
  for (std::size_t at = 0; at < wanted.size(); ++at)
    if (text[at] == 0 || text[at] != wanted[at]) return false;
  return text[wanted.size()] == 0;
}

}  // namespace

QvRxModule* qvFindStaticModule(const QvString& name) {
  const QvRxStaticModuleEntry* map = qvStaticModuleMap();
  if (map == nullptr) return nullptr;
  // The name, and the name without a ".tlx" it ends with, compared as they stand.
  const std::u16string_view wanted(name.c_str(), std::size_t(name.length()));
  constexpr std::u16string_view kSuffix = u".tlx";
  const std::u16string_view stem =
      wanted.ends_with(kSuffix) ? wanted.substr(0, wanted.size() - kSuffix.size()) : std::u16string_view();
  for (const QvRxStaticModuleEntry* pair = map; pair->name != nullptr; ++pair)
    if (sameText(pair->name, wanted) || (stem.data() != nullptr && sameText(pair->name, stem)))
      return pair->entry(name);
  return nullptr;
}
