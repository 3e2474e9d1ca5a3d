#include "frontend/pdf/pdf_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include "common/replacing_file/replacing_file.h"
#include "frontend/pdf/pdf_error.h"
#include "frontend/pdf/pdf_format.h"

namespace {

constexpr size_t kFileBufferSize = 1 << 16;
// Level 1 of 12, the fastest: the 5.7 MB page of 10,000 block references compresses in 20 ms
// to 1.38 MB, where level 2 takes 34 ms for 1.31 MB and level 6 129 ms for 1.28 MB (zlib's
// level 1 took 45 ms for 1.55 MB).
constexpr int kFlateLevel = 1;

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
  // Left unset: only the bytes written into it are read.
  if (buffer_ == nullptr) buffer_ = std::make_unique_for_overwrite<char[]>(kFileBufferSize);
  used_ = 0;
  offset_ = 0;
  return true;
}

void PdfOutputFile::write(std::string_view bytes) {
  if (fd_ < 0) throw PdfError(PdfErrorClass::IO, "write to a file that is not open");
  while (!bytes.empty()) {
    if (used_ == kFileBufferSize) flushBuffer();
    const size_t take = std::min(bytes.size(), kFileBufferSize - used_);
    std::memcpy(buffer_.get() + used_, bytes.data(), take);
    used_ += take;
    offset_ += take;
    bytes.remove_prefix(take);
  }
}

void PdfOutputFile::flushBuffer() {
  size_t done = 0;
  while (done < used_) {
    const ssize_t n = ::write(fd_, buffer_.get() + done, used_ - done);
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
  bytes_.reset();
  room_ = 0;
  used_ = 0;
}

void PdfContentBuffer::Free::operator()(char* bytes) const { std::free(bytes); }

void PdfContentBuffer::grow(size_t n) {
  // The whole room up to the limit is taken at the first need, so a page's operators are never
  // copied to a larger room on their way to it; the room past the bytes written is never
  // touched, so it takes no memory until it is written. Past the limit the room grows only as
  // far as a step needs, in place where the allocator can.
  const size_t room = std::max(roomLimit_, used_ + n);
  void* bytes = std::realloc(bytes_.get(), room);
  if (bytes == nullptr) throw std::bad_alloc();
  (void)bytes_.release();
  bytes_.reset(static_cast<char*>(bytes));
  room_ = room;
}

PdfDeflater::~PdfDeflater() {
  if (compressor_ != nullptr) libdeflate_free_compressor(compressor_);
}

libdeflate_compressor* PdfDeflater::compressor() {
  if (compressor_ == nullptr) compressor_ = libdeflate_alloc_compressor(kFlateLevel);
  if (compressor_ == nullptr) throw PdfError(PdfErrorClass::Memory, "could not start a Flate stream");
  return compressor_;
}

std::string_view PdfDeflater::deflate(std::string_view bytes) {
  const size_t bound = libdeflate_zlib_compress_bound(compressor(), bytes.size());
  if (outRoom_ < bound) {
    out_.reset();  // the old room first: the two are never held at once
    out_.reset(new char[bound]);
    outRoom_ = bound;
  }
  return {out_.get(), deflateInto(bytes, out_.get(), outRoom_)};
}

size_t PdfDeflater::deflateInto(std::string_view bytes, char* out, size_t capacity) {
  const size_t length = libdeflate_zlib_compress(compressor(), bytes.data(), bytes.size(), out, capacity);
  if (length == 0) throw PdfError(PdfErrorClass::Memory, "could not compress a stream");
  return length;
}
