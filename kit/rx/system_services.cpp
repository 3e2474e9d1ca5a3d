#include "kit/rx/system_services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <random>
#include <string_view>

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

// The processor's random number generator where it has one (a fraction of a microsecond a
// value), else the library's default device. The default device asks the processor's entropy
// source first, which costs tens of microseconds a value on a virtual machine.
std::random_device makeGuidDevice() {
  try {
    return std::random_device("rdrand");
  } catch (const std::exception&) {
    return std::random_device();
  }
}

// The bytes from the system's generator; false when it gives none.
bool systemRandomBytes(std::uint8_t (&bytes)[16]) { return ::getentropy(bytes, sizeof bytes) == 0; }

}  // namespace

// Each byte is a value of the thread's device, made on first use. A processor generator that
// is stuck (every value the same, as some processors give after a sleep) is passed over for
// the system's generator. The text ("{8-4-4-4-12}" upper-case hex digits) is written unit by
// unit: the digits need no code page.
QvString ExSystemServices::newGuidText() {
  thread_local std::random_device device = makeGuidDevice();
  std::uint8_t bytes[16];
  unsigned first = 0;
  bool allSame = true;
  for (std::size_t i = 0; i < std::size(bytes); ++i) {
    const unsigned value = device();
    if (i == 0) first = value;
    allSame = allSame && value == first;
    bytes[i] = std::uint8_t(value);
  }
  if (allSame) systemRandomBytes(bytes);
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
