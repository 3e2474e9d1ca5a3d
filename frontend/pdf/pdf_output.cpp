#include "frontend/pdf/pdf_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "common/bytes/byte_text.h"
#include "common/replacing_file/replacing_file.h"
#include "frontend/pdf/pdf_error.h"
#include "frontend/pdf/pdf_format.h"

namespace {

constexpr size_t kFileBufferSize = 1 << 16;
constexpr size_t kFlateChunkSize = 1 << 16;
// Level 1 of 9: a page of 10,000 block references (1.7 million points) compresses in half
// the time level 3 takes, for 9 % more bytes; the default level 6 takes six times as long
// for 21 % fewer.
constexpr int kFlateLevel = 1;
// zlib's default memory level, the one deflateInit takes.
constexpr int kFlateMemoryLevel = 8;

[[noreturn]] void ThrowIo(const std::string& what) {
  throw PdfError(PdfErrorClass::IO, what + " (" + std::strerror(errno) + ")");
}

}  // namespace

PdfOutputFile::~PdfOutputFile() { discard(); }

bool PdfOutputFile::open(const std::string& path) {
  if (fd_ >= 0) {
    openError_ = "another document is still being written";
    return false;
  }
  openError_.clear();
  std::string finalName;
  int fd = -1;
  if (path.empty()) {
    errno = ENOENT;
  } else if (replacingResolveTarget(path, finalName)) {
    fd = replacingCreateTemporary(finalName, temporaryPath_);
  }
  if (fd < 0) {
    openError_ = std::strerror(errno);
    temporaryPath_.clear();
    return false;
  }
  fd_ = fd;
  path_ = finalName;
  buffer_.resize(kFileBufferSize);
  used_ = 0;
  offset_ = 0;
  return true;
}

void PdfOutputFile::write(std::string_view bytes) {
  if (fd_ < 0) throw PdfError(PdfErrorClass::IO, "write to a file that is not open");
  while (!bytes.empty()) {
    if (used_ == buffer_.size()) flushBuffer();
    const size_t take = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), take);
    used_ += take;
    offset_ += take;
    bytes.remove_prefix(take);
  }
}

void PdfOutputFile::flushBuffer() {
  size_t done = 0;
  while (done < used_) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) ThrowIo("could not write '" + path_ + "'");
    done += static_cast<size_t>(n);
  }
  used_ = 0;
}

void PdfOutputFile::finish() {
  if (fd_ < 0) return;
  try {
    flushBuffer();
    commit();
  } catch (...) {
    discard();
    throw;
  }
}

void PdfOutputFile::commit() {
  if (::fsync(fd_) != 0) ThrowIo("could not write '" + path_ + "'");
  if (!replacingNameTemporary(fd_, path_, temporaryPath_)) ThrowIo("could not write '" + path_ + "'");
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) ThrowIo("could not close '" + path_ + "'");
  if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0)
    ThrowIo("could not replace '" + path_ + "' by its new version");
  temporaryPath_.clear();
  replacingSyncFolder(path_);
}

void PdfOutputFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
}

void PdfContentBuffer::append(std::string_view text) {
  if (text.empty()) return;
  makeRoom(text.size());
  std::memcpy(cursor(), text.data(), text.size());
  used_ += text.size();
}

void PdfContentBuffer::appendNumber(double v, int decimals) {
  makeRoom(kMostPdfNumberChars);
  advance(PutPdfNumber(cursor(), v, decimals));
}

void PdfContentBuffer::release() {
  bytes_ = std::vector<char>();
  used_ = 0;
}

void PdfContentBuffer::grow(size_t n) {
  // Doubled, so that a page's room settles after a few steps; never less than 64 KiB.
  bytes_.resize(std::max({bytes_.size() * 2, used_ + n, kFlateChunkSize + 4096}));
}

int PdfDeflateMemoryLevel(size_t length) {
  // zlib ends a block after (1 << (level + 6)) - 1 symbols, and a stream of n bytes has at most
  // n symbols; its hash table has 1 << (level + 7) entries, cleared whole for every stream.
  int level = 1;
  while (level < kFlateMemoryLevel && (size_t{1} << (level + 6)) <= length + 1) ++level;
  return level;
}

std::string PdfDeflated(std::string_view bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, kFlateLevel, Z_DEFLATED, MAX_WBITS, PdfDeflateMemoryLevel(bytes.size()),
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw PdfError(PdfErrorClass::Memory, "could not compress a stream");
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = AsBytes(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = AsBytes(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw PdfError(PdfErrorClass::Memory, "could not compress a stream");
  return out;
}

PdfFlateStream::PdfFlateStream(PdfOutputFile& file) : file_(file), out_(kFlateChunkSize) {
  if (deflateInit(&zstream_, kFlateLevel) != Z_OK) {
    throw PdfError(PdfErrorClass::Memory, "could not start a Flate stream");
  }
  active_ = true;
}

PdfFlateStream::~PdfFlateStream() {
  if (active_) deflateEnd(&zstream_);
}

void PdfFlateStream::write(std::string_view bytes) {
  // zlib counts input in 32-bit units; feed large blocks in slices.
  while (!bytes.empty()) {
    const size_t take = std::min<size_t>(bytes.size(), 1u << 30);
    zstream_.next_in = AsBytes(const_cast<char*>(bytes.data()));
    zstream_.avail_in = static_cast<uInt>(take);
    pump(Z_NO_FLUSH);
    bytes.remove_prefix(take);
  }
}

uint64_t PdfFlateStream::finish() {
  zstream_.next_in = nullptr;
  zstream_.avail_in = 0;
  pump(Z_FINISH);
  deflateEnd(&zstream_);
  active_ = false;
  return written_;
}

void PdfFlateStream::pump(int flushMode) {
  for (;;) {
    zstream_.next_out = out_.data();
    zstream_.avail_out = static_cast<uInt>(out_.size());
    const int status = deflate(&zstream_, flushMode);
    if (status == Z_STREAM_ERROR) throw PdfError(PdfErrorClass::System, "Flate stream failed");
    const size_t produced = out_.size() - zstream_.avail_out;
    file_.write(std::string_view(AsText(out_.data()), produced));
    written_ += produced;
    if (flushMode == Z_FINISH ? status == Z_STREAM_END
                              : (zstream_.avail_in == 0 && zstream_.avail_out != 0)) {
      return;
    }
  }
}
