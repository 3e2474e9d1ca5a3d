#include "toolkit/core/runtime.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include "common/numbers/exact_decimal.h"

namespace {

// Countdown of successful allocations before one fails; negative = never fail.
// Process-wide: a test hook that fails the toolkit's allocator from anywhere below a call.
int32_t g_allocationsBeforeFailure = -1;

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number pattern at text (digits, point, exponent), 0 when none.
// The exponent is taken only when at least one digit follows its sign.
size_t numberLength(const char* text) {
  size_t i = 0;
  size_t digits = 0;
  while (isDigit(text[i])) ++i, ++digits;
  if (text[i] == '.') {
    ++i;
    while (isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (text[i] == 'e' || text[i] == 'E') {
    size_t j = i + 1;
    if (text[j] == '+' || text[j] == '-') ++j;
    if (isDigit(text[j])) {
      while (isDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

// Decimal numbers of a drawing are mostly short ("7.5", "1250.0"). One of at most 19 digits
// whose digits make an integer of at most 2^53 and whose power of ten is within 10^22 is
// exact as that integer times or divided by that power (both exact doubles), and one IEEE
// operation rounds the result correctly. True with *value for such a number pattern (as
// numberLength measured it, without its sign); false for any other, which the full parser
// reads.
constexpr int kMaxDigits = 19;  // 19 decimal digits never overflow 64 bits
constexpr int kMaxPower = kMostExactPowerOfTen;

bool readShortDecimal(const char* text, size_t length, double* value) {
  uint64_t digits = 0;
  int count = 0;
  int power = 0;
  size_t i = 0;
  bool afterPoint = false;
  for (; i < length && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      afterPoint = true;
      continue;
    }
    if (++count > kMaxDigits) return false;
    digits = digits * 10 + static_cast<uint64_t>(text[i] - '0');
    if (afterPoint) --power;
  }
  if (i < length) {  // the exponent: numberLength took it only with a digit after its sign
    ++i;
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    int exponent = 0;
    for (; i < length; ++i) {
      if (exponent > 1000) return false;
      exponent = exponent * 10 + (text[i] - '0');
    }
    power += negative ? -exponent : exponent;
  }
  if (digits > kLargestExactInteger || power < -kMaxPower || power > kMaxPower) return false;
  const double integer = static_cast<double>(digits);
  *value = power < 0 ? integer / kExactPowersOfTen[-power] : integer * kExactPowersOfTen[power];
  return true;
}

// The value of the digit c, or a value above 9 when c is no digit.
unsigned digitValue(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }

// Adds the digits at *c to *digits; *c ends past them.
void addDigits(const char** c, uint64_t* digits) {
  const char* p = *c;
  uint64_t value = *digits;
  for (unsigned digit; (digit = digitValue(*p)) <= 9; ++p) value = value * 10 + digit;
  *c = p;
  *digits = value;
}

// The commonest numbers read in one pass: digits with at most one point among them and no
// exponent, of at most 19 digits making an integer of at most 2^53 with at most 22 after the
// point. Gives *value as readShortDecimal gives it for the same pattern (the same integer
// divided by the same power of ten); false, having read nothing, for any other text (an
// exponent included), which numberLength and readShortDecimal then read. (More than 19
// digits wrap the integer around; the count refuses them before it is used.)
bool readPlainDecimal(const char* text, double* value) {
  uint64_t digits = 0;
  const char* c = text;
  addDigits(&c, &digits);
  const ptrdiff_t before = c - text;
  ptrdiff_t after = 0;
  if (*c == '.') {
    const char* fraction = ++c;
    addDigits(&c, &digits);
    after = c - fraction;
  }
  const ptrdiff_t count = before + after;
  if (count == 0 || count > kMaxDigits || *c == 'e' || *c == 'E') return false;
  if (digits > kLargestExactInteger || after > kMaxPower) return false;
  *value = static_cast<double>(digits) / kExactPowersOfTen[after];
  return true;
}

// True when the number pattern (known to be out of the double range) is too large
// rather than too small: the decimal position of its first non-zero digit plus its
// exponent is positive.
bool overflows(const char* text, size_t length) {
  int64_t position = 0;  // decimal exponent of the first non-zero digit, plus one
  bool seenNonZero = false;
  bool afterPoint = false;
  size_t i = 0;
  for (; i < length && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      afterPoint = true;
    } else if (!seenNonZero && text[i] == '0') {
      if (afterPoint) --position;
    } else if (!seenNonZero) {
      seenNonZero = true;
      if (!afterPoint) position = 1;
    } else if (!afterPoint) {
      ++position;
    }
  }
  int64_t exponent = 0;
  if (i < length) {
    ++i;
    bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    for (; i < length && exponent < 100000; ++i) exponent = exponent * 10 + (text[i] - '0');
    if (negative) exponent = -exponent;
  }
  return position + exponent > 0;
}

// Any number pattern readPlainDecimal does not take (an exponent, many digits), without
// its sign. Out of line: the plain road then needs no saved registers.
[[gnu::noinline]] double readGeneralDecimal(const char* text) {
  const size_t length = numberLength(text);
  if (length == 0) return 0.0;
  double value = 0.0;
  if (readShortDecimal(text, length, &value)) return value;
  auto [end, error] = std::from_chars(text, text + length, value, std::chars_format::general);
  (void)end;
  if (error == std::errc::result_out_of_range) return overflows(text, length) ? DBL_MAX : 0.0;
  return error != std::errc() ? 0.0 : value;
}

}  // namespace

int hctSysOpenRegular(const char* path, struct stat* info) {
  struct stat status {};
  if (info == nullptr) info = &status;
  info->st_mode = 0;
  if (path == nullptr) {
    errno = EINVAL;
    return -1;
  }
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int error = 0;
  if (::fstat(fd, info) != 0) {
    error = errno;
  } else if (!S_ISREG(info->st_mode)) {
    error = S_ISDIR(info->st_mode) ? EISDIR : EINVAL;
  } else if (::fcntl(fd, F_SETFL, O_RDONLY) != 0) {
    // Reads of the file itself may block again: of the status flags F_SETFL sets, the open
    // asked for O_NONBLOCK alone, so the open's own flags without it clear it.
    error = errno;
  }
  if (error == 0) return fd;
  ::close(fd);
  errno = error;
  return -1;
}

namespace {

constexpr size_t kStreamBufferSize = 8192;

// The buffers hctSysFopen gives its streams, each kept with its stream until hctSysFclose
// closes it. Left to itself the C library sizes a stream's buffer by the file system's block
// (4,096 bytes on most), whatever setvbuf asks for.
struct StreamBuffers {
  std::mutex lock;
  std::vector<std::pair<HctFile*, std::unique_ptr<char[]>>> held;
};

StreamBuffers& streamBuffers() {
  static StreamBuffers* const buffers = new StreamBuffers;  // lives as long as any stream may
  return *buffers;
}

// Gives file a buffer of kStreamBufferSize bytes; the library's own when memory is short.
void giveStreamBuffer(HctFile* file) {
  StreamBuffers& buffers = streamBuffers();
  try {
    auto buffer = std::make_unique_for_overwrite<char[]>(kStreamBufferSize);
    const std::lock_guard<std::mutex> guard(buffers.lock);
    buffers.held.emplace_back(file, std::move(buffer));
    std::setvbuf(file, buffers.held.back().second.get(), _IOFBF, kStreamBufferSize);
  } catch (const std::bad_alloc&) {
    std::setvbuf(file, nullptr, _IOFBF, kStreamBufferSize);
  }
}

// The buffer hctSysFopen gave file, handed over to be freed once file is closed; null for a
// stream it did not open or gave no buffer.
std::unique_ptr<char[]> takeStreamBuffer(HctFile* file) {
  StreamBuffers& buffers = streamBuffers();
  const std::lock_guard<std::mutex> guard(buffers.lock);
  const auto held = std::find_if(buffers.held.begin(), buffers.held.end(),
                                 [file](const auto& entry) { return entry.first == file; });
  if (held == buffers.held.end()) return nullptr;
  std::unique_ptr<char[]> buffer = std::move(held->second);
  buffers.held.erase(held);
  return buffer;
}

}  // namespace

HctFile* hctSysFopen(const char* path) {
  const int fd = hctSysOpenRegular(path, nullptr);
  if (fd < 0) return nullptr;
  HctFile* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  giveStreamBuffer(file);
  return file;
}

int hctSysFclose(HctFile* file) {
  if (file == nullptr) return EOF;
  const std::unique_ptr<char[]> buffer = takeStreamBuffer(file);  // freed after the close
  return std::fclose(file);
}

#ifdef __GLIBC__
namespace {

// The bytes the stream's read buffer holds from its read pointer on.
size_t heldInReadBuffer(const HctFile* file) {
  return file->_IO_read_ptr != nullptr && file->_IO_read_end > file->_IO_read_ptr
             ? static_cast<size_t>(file->_IO_read_end - file->_IO_read_ptr)
             : 0;
}

}  // namespace
#endif

size_t hctSysFread(void* buffer, size_t itemSize, size_t count, HctFile* file) {
  if (buffer == nullptr || file == nullptr) return 0;
#ifdef __GLIBC__
  // Bytes the stream's read buffer holds are copied from it and the read pointer moved past
  // them, as the library's read would, without its lock and calls (a DWG read takes an
  // object's size words and data this way).
  size_t bytes = 0;
  if (!__builtin_mul_overflow(itemSize, count, &bytes) && bytes != 0 && heldInReadBuffer(file) >= bytes) {
    std::memcpy(buffer, file->_IO_read_ptr, bytes);
    file->_IO_read_ptr += bytes;
    return count;
  }
#endif
  return std::fread(buffer, itemSize, count, file);
}

namespace {

// true when the stream is reading through its read buffer: not writing, no bytes waiting to
// be written, no pushed-back area in use.
bool readsThroughBuffer(HctFile* file) {
#ifdef __GLIBC__
  return __freading(file) != 0 && __fpending(file) == 0 && file->_IO_save_base == nullptr &&
         file->_IO_read_base != nullptr;
#else
  (void)file;
  return false;
#endif
}

// Moves a stream that reads through its buffer from here to offset when that byte lies in
// the buffer, as the library's seek would but without its system call. false, with the
// stream untouched, otherwise.
bool moveInReadBuffer(HctFile* file, int64_t here, int64_t offset) {
#ifdef __GLIBC__
  const int64_t start = here - (file->_IO_read_ptr - file->_IO_read_base);
  if (offset < start || offset >= here + (file->_IO_read_end - file->_IO_read_ptr)) return false;
  file->_IO_read_ptr = file->_IO_read_base + (offset - start);
  return true;
#else
  (void)file;
  (void)here;
  (void)offset;
  return false;
#endif
}

// Where a stream that reads through its buffer stands, from the buffer and the file offset
// the library keeps for the buffer's end, as the library's own answer would be without its
// lock and seek machinery; -1 when that offset is not known (the library then asks the
// system), for a wide stream, or one that does not read through its buffer.
int64_t readingPosition(HctFile* file) {
#ifdef __GLIBC__
  if (!readsThroughBuffer(file) || file->_offset < 0 || file->_mode > 0) return -1;
  const int64_t position = file->_offset - (file->_IO_read_end - file->_IO_read_ptr);
  return position >= 0 ? position : -1;
#else
  (void)file;
  return -1;
#endif
}

// The stream's position: its reading position when that is known, else the library's.
int64_t streamPosition(HctFile* file) {
  const int64_t position = readingPosition(file);
  return position >= 0 ? position : static_cast<int64_t>(ftello(file));
}

}  // namespace

int hctSysFseek(HctFile* file, int64_t offset, int origin) {
  static constexpr int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (file == nullptr || origin < 0 || origin > 2) return -1;
  // The C library asks the system for the offset at every seek, even one within its buffer: a
  // seek to where the stream already is (a third of a DWG read's) is left out, and one to a
  // byte already in the buffer only moves the read pointer, unless it is to clear the end mark.
  if (origin == 0 && std::feof(file) == 0) {
    int64_t here = readingPosition(file);
    const bool buffered = here >= 0;
    if (!buffered) here = ftello(file);
    if (here == offset) return 0;
    if (here >= 0 && (buffered || readsThroughBuffer(file)) && moveInReadBuffer(file, here, offset)) return 0;
  }
  return fseeko(file, static_cast<off_t>(offset), kOrigins[origin]) == 0 ? 0 : -1;
}

int64_t hctSysFtell(HctFile* file) {
  return file == nullptr ? -1 : streamPosition(file);
}

namespace {

constexpr int64_t kMostReadWhole = int64_t{1} << 20;

// The size of the regular file a stream reads or writes, told by its status: -1 for a stream
// at its end, one with bytes waiting to be written, or no regular file.
int64_t regularFileSize(HctFile* file) {
  struct stat status {};
  if (std::feof(file) != 0 || __fpending(file) != 0 || ::fstat(fileno(file), &status) != 0 ||
      !S_ISREG(status.st_mode))
    return -1;
  return static_cast<int64_t>(status.st_size);
}

// The buffer a stream reading a file of size bytes takes to hold it whole: a power of two, so
// that the library's seek outside the buffer, which refills it from the multiple of its size
// below the byte sought, always refills it from the file's start.
size_t wholeFileBufferSize(int64_t size) {
  return std::max(kStreamBufferSize, std::bit_ceil(static_cast<size_t>(size)));
}

// Puts buffer in place of the one hctSysFopen gave file, which is freed (a library's own is
// freed by the library).
void replaceStreamBuffer(HctFile* file, std::unique_ptr<char[]> buffer) {
  StreamBuffers& buffers = streamBuffers();
  const std::lock_guard<std::mutex> guard(buffers.lock);
  const auto held = std::find_if(buffers.held.begin(), buffers.held.end(),
                                 [file](const auto& entry) { return entry.first == file; });
  if (held != buffers.held.end())
    held->second = std::move(buffer);
  else
    buffers.held.emplace_back(file, std::move(buffer));
}

}  // namespace

#ifdef __GLIBC__
namespace {

// The size of the regular file a stream reads when it is to be held whole; 0 otherwise.
int64_t sizeToHoldWhole(HctFile* file) {
  if (!readsThroughBuffer(file)) return 0;
  const int64_t size = regularFileSize(file);
  return size > kMostReadWhole ? 0 : std::max<int64_t>(size, 0);
}

// Fills the stream's new, empty buffer with the file read from its start and puts the stream
// at position, within the buffer where it lies there (the library's seek into an empty buffer
// would read only the bytes before the one sought).
void fillFromStart(HctFile* file, int64_t position) {
  if (fseeko(file, 0, SEEK_SET) == 0) std::getc(file);
  hctSysFseek(file, position, 0);
}

}  // namespace
#endif

void hctSysReadWhole(HctFile* file) {
#ifdef __GLIBC__
  const int64_t fileSize = file != nullptr ? sizeToHoldWhole(file) : 0;
  const size_t size = wholeFileBufferSize(fileSize);
  const int64_t position = fileSize > 0 ? streamPosition(file) : -1;
  if (position < 0 || size <= __fbufsize(file)) return;
  std::unique_ptr<char[]> buffer;
  try {
    buffer = std::make_unique_for_overwrite<char[]>(size);
  } catch (const std::bad_alloc&) {
    return;
  }
  // The library's change of buffer first moves the file's offset back to the stream's position.
  if (std::setvbuf(file, buffer.get(), _IOFBF, size) != 0) return;
  replaceStreamBuffer(file, std::move(buffer));
  fillFromStart(file, position);
#else
  (void)file;
#endif
}

size_t hctSysReadFileAt(HctFile* file, int64_t offset, void* buffer, size_t count) {
  if (file == nullptr || buffer == nullptr || offset < 0) return 0;
  const int fd = fileno(file);
  if (fd < 0) return 0;
  ssize_t got = 0;
  do {
    got = ::pread(fd, buffer, count, static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

size_t hctSysHeldBytes(HctFile* file, const uint8_t** bytes) {
  *bytes = nullptr;
#ifdef __GLIBC__
  const size_t held = file != nullptr ? heldInReadBuffer(file) : 0;
  if (held > 0) *bytes = reinterpret_cast<const uint8_t*>(file->_IO_read_ptr);
  return held;
#else
  (void)file;
  return 0;
#endif
}

size_t hctSysFpeek(void* buffer, size_t count, HctFile* file) {
  if (buffer == nullptr || file == nullptr) return 0;
#ifdef __GLIBC__
  // Bytes already in the stream's read buffer are copied from it: a read and a seek back would
  // cost a system call for the seek.
  if (heldInReadBuffer(file) >= count) {
    std::memcpy(buffer, file->_IO_read_ptr, count);
    return count;
  }
#endif
  const int64_t position = hctSysFtell(file);
  if (position < 0) return 0;
  const size_t got = hctSysFread(buffer, 1, count, file);
  return hctSysFseek(file, position, 0) == 0 ? got : 0;
}

int64_t hctSysFileSize(HctFile* file) {
  // A regular file with no bytes waiting to be written: its status tells its size without a
  // seek, which would drop the stream's buffer (the readers ask at every block). A stream at
  // its end, or one written to, takes the seeks, which also clear the end mark, as before.
  if (file == nullptr) return -1;
  if (const int64_t size = regularFileSize(file); size >= 0) return size;
  int64_t here = hctSysFtell(file);
  if (here < 0 || hctSysFseek(file, 0, 2) != 0) return -1;
  int64_t size = hctSysFtell(file);
  if (hctSysFseek(file, here, 0) != 0) return -1;
  return size;
}

bool hctSysFileSizeSeeks(HctFile* file) {
  return file != nullptr && (std::feof(file) != 0 || __fpending(file) != 0 || fileno(file) < 0);
}

int hctSysGetc(HctFile* file) {
  if (file == nullptr) return -1;
  // A file is read by one thread: the byte is taken without locking the stream each time
  // (DXF text is read a byte at a time).
  int c = getc_unlocked(file);
  return c == EOF ? -1 : c;
}

int hctSysFeof(HctFile* file) { return file == nullptr ? 1 : std::feof(file); }

char* hctSysReadLine(char* buffer, size_t size, HctFile* file) {
  if (buffer == nullptr || file == nullptr || size == 0) return nullptr;
  int c = hctSysGetc(file);
  if (c < 0) return nullptr;
  size_t stored = 0;
  for (;;) {
    if (stored + 1 >= size) {  // full: the byte waits for the next call
      std::ungetc(c, file);
      break;
    }
    buffer[stored++] = static_cast<char>(c);
    if (c == '\r' || c == '\n') break;
    c = hctSysGetc(file);
    if (c < 0) break;
  }
  buffer[stored] = '\0';
  char last = stored > 0 ? buffer[stored - 1] : '\0';
  if (last == '\r' || last == '\n') {
    int partner = hctSysGetc(file);
    char wanted = last == '\r' ? '\n' : '\r';
    if (partner >= 0 && partner != wanted) std::ungetc(partner, file);
  }
  return buffer;
}

double hctSysAtof(const char* text) {
  if (text == nullptr) return 0.0;
  while (isBlank(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '+' || *text == '-') ++text;
  double value = 0.0;
  if (!readPlainDecimal(text, &value)) value = readGeneralDecimal(text);
  return negative ? -value : value;
}

int hctSysAccess(const char* path, int mode) {
  if (path == nullptr) return -1;
  int how = F_OK;
  switch (mode) {
    case 0: how = F_OK; break;
    case 2: how = W_OK; break;
    case 4: how = R_OK; break;
    case 6: how = R_OK | W_OK; break;
    default: return -1;
  }
  return access(path, how) == 0 ? 0 : -1;
}

void* hctSysMalloc(size_t count) {
  if (g_allocationsBeforeFailure == 0) return nullptr;
  if (g_allocationsBeforeFailure > 0) --g_allocationsBeforeFailure;
  return std::malloc(count == 0 ? 1 : count);
}

void hctSysFree(void* block) { std::free(block); }

int hctSysFreeChecked(void* block) {
  std::free(block);
  return 1;
}

int hctSysMemMove(void* destination, const void* source, uint32_t count) {
  assert(count <= 0xFFFF && "one copy moves at most 65,535 bytes");
  size_t bytes = count & 0xFFFFu;
  if (bytes != 0) std::memmove(destination, source, bytes);
  return 1;
}

int hctSysMemoryHook() { return 1; }

void hctSysFailAllocationAfter(int32_t successes) { g_allocationsBeforeFailure = successes; }
