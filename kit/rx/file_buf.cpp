#include "kit/rx/file_buf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kit/rx/error.h"
#include "kit/rx/file_path.h"
#include "kit/rx/memory.h"

namespace {

int creationFlags(std::uint32_t creation) {
  switch (creation) {
    case kQvCreateNew:
      return O_CREAT | O_EXCL;
    case kQvCreateAlways:
      return O_CREAT | O_TRUNC;
    case kQvOpenAlways:
      return O_CREAT;
    case kQvTruncateExisting:
      return O_TRUNC;
    default:
      return 0;
  }
}

bool isRegularFile(int descriptor) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

QvBaseFileBuf::~QvBaseFileBuf() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void QvBaseFileBuf::raise(QvResultCode code) const { throw QvError_FileException(code, name_); }

void QvBaseFileBuf::openDescriptor(const QvString& path, std::uint32_t shareMode, int flags,
                                   std::uint32_t creation) {
  close();
  if (path.isEmpty()) qvRaise(eQvNoFilename);
  const std::string name = qvPathToUtf8(path);
  // Non-blocking, so that opening a pipe never waits for a writer; regular files ignore it.
  int descriptor =
      ::open(name.c_str(), flags | creationFlags(creation) | O_CLOEXEC | O_NONBLOCK, 0666);
  if (descriptor < 0) throw QvError_FileException(eQvCantOpenFile, path);
  if (!isRegularFile(descriptor)) {
    ::close(descriptor);
    throw QvError_FileException(eQvCantOpenFile, path);
  }
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  descriptor_ = descriptor;
  name_ = path;
  shareMode_ = shareMode;
}

void QvBaseFileBuf::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  name_ = QvString();
  shareMode_ = 0;
}

// ---- read stream

QvRdFileBuf::~QvRdFileBuf() { freeContents(); }

void QvRdFileBuf::freeContents() {
  qvMemFree(contents_);
  contents_ = nullptr;
  size_ = 0;
  position_ = 0;
}

void QvRdFileBuf::open(const QvString& path, std::uint32_t shareMode, std::uint32_t access,
                       std::uint32_t) {
  if ((access & kQvAccessWrite) != 0) throw QvError_FileException(eQvCantOpenFile, path);
  openDescriptor(path, shareMode, O_RDONLY, kQvOpenExisting);
  struct stat status {};
  if (fstat(descriptor_, &status) != 0) raise(eQvCantOpenFile);
  auto size = std::uint64_t(status.st_size);
  auto bytes = qvMemCheckedSize(size, 1, 0, SIZE_MAX / 2);
  contents_ =
      static_cast<std::uint8_t*>(bytes ? qvMemAlloc(std::max<std::size_t>(*bytes, 1)) : nullptr);
  if (contents_ == nullptr) raise(eQvOutOfMemory);
  // Reads what the file holds now; a file that shrank meanwhile gives what is left.
  std::uint64_t got = 0;
  while (got < size) {
    ssize_t n = ::pread(descriptor_, contents_ + got, std::size_t(size - got), off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raise(eQvFileInternalError);
    if (n == 0) break;
    got += std::uint64_t(n);
  }
  size_ = got;
  position_ = 0;
}

void QvRdFileBuf::close() {
  freeContents();
  QvBaseFileBuf::close();
}

void QvRdFileBuf::truncate() { raise(eQvFileWriteError); }

std::uint64_t QvRdFileBuf::seek(std::int64_t offset, int origin) {
  std::uint64_t base = 0;
  if (!qvSeekBase(origin, position_, size_, base)) return position_;
  if (!qvSeekTarget(base, offset, size_, position_)) raise(eQvUnexpectedEof);
  return position_;
}

void QvRdFileBuf::getBytes(void* destination, std::uint32_t count) {
  if (count > size_ - position_) raise(eQvUnexpectedEof);
  if (count > 0) std::memcpy(destination, contents_ + position_, count);
  position_ += count;
}

void QvRdFileBuf::putBytes(const void*, std::uint32_t) { raise(eQvFileWriteError); }

void QvRdFileBuf::copyDataTo(QvStreamBuf* destination, std::uint64_t start, std::uint64_t end) {
  if (destination == nullptr) qvRaise(eQvNullObjectPointer);
  if (start == 0 && end == 0) {
    start = position_;
    end = size_;
  }
  if (end > size_) raise(eQvUnexpectedEof);
  while (start < end) {
    auto chunk = std::uint32_t(std::min<std::uint64_t>(end - start, UINT32_MAX));
    destination->putBytes(contents_ + start, chunk);
    start += chunk;
  }
  position_ = end;
}

// ---- write stream

QvWrFileBuf::~QvWrFileBuf() {
  try {
    close();
  } catch (const QvError&) {
    // A destructor cannot report; callers that care close explicitly.
  }
}

void QvWrFileBuf::open(const QvString& path, std::uint32_t shareMode, std::uint32_t access,
                       std::uint32_t creation) {
  if (access == kQvAccessRead) throw QvError_FileException(eQvCantOpenFile, path);
  int mode = (access & kQvAccessRead) != 0 ? O_RDWR : O_WRONLY;
  openDescriptor(path, shareMode, mode, creation);
  if (!buffer_) buffer_ = std::make_unique<std::uint8_t[]>(kBufferSize);
  waiting_ = 0;
  written_ = false;
  writeFailed_ = false;
}

void QvWrFileBuf::close() {
  if (descriptor_ < 0) return;
  bool failed = writeFailed_;
  try {
    if (!writeFailed_) flushWaiting();
  } catch (const QvError&) {
    failed = true;
  }
  if (!failed && written_ && ::fsync(descriptor_) != 0 && errno != EINVAL) failed = true;
  if (::close(descriptor_) != 0 && errno != EINTR) failed = true;
  descriptor_ = -1;
  QvString name = name_;
  waiting_ = 0;
  written_ = writeFailed_ = false;
  QvBaseFileBuf::close();
  if (failed) throw QvError_FileException(eQvFileWriteError, name);
}

void QvWrFileBuf::writeOut(const std::uint8_t* bytes, std::size_t count) {
  if (descriptor_ < 0) qvRaise(eQvNotApplicable);
  while (count > 0) {
    ssize_t n = ::write(descriptor_, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeFailed_ = true;
      raise(eQvFileWriteError);
    }
    bytes += n;
    count -= std::size_t(n);
  }
  written_ = true;
}

void QvWrFileBuf::flushWaiting() {
  if (waiting_ == 0) return;
  std::uint32_t count = std::exchange(waiting_, 0);
  writeOut(buffer_.get(), count);
}

std::uint64_t QvWrFileBuf::position() {
  if (descriptor_ < 0) qvRaise(eQvNotApplicable);
  off_t at = ::lseek(descriptor_, 0, SEEK_CUR);
  if (at < 0) raise(eQvFileInternalError);
  return std::uint64_t(at) + waiting_;
}

std::uint64_t QvWrFileBuf::length() {
  struct stat status {};
  if (descriptor_ < 0 || fstat(descriptor_, &status) != 0) raise(eQvFileInternalError);
  return std::max(std::uint64_t(status.st_size), position());
}

void QvWrFileBuf::truncate() {
  flushWaiting();
  off_t at = ::lseek(descriptor_, 0, SEEK_CUR);
  if (at < 0 || ::ftruncate(descriptor_, at) != 0) raise(eQvFileInternalError);
}

std::uint64_t QvWrFileBuf::seek(std::int64_t offset, int origin) {
  flushWaiting();
  int whence = origin == kQvSeekFromCurrent ? SEEK_CUR
               : origin == kQvSeekFromEnd   ? SEEK_END
                                            : SEEK_SET;
  off_t at = ::lseek(descriptor_, off_t(offset), whence);
  if (at < 0) raise(eQvFileInternalError);
  return std::uint64_t(at);
}

void QvWrFileBuf::getBytes(void* destination, std::uint32_t count) {
  flushWaiting();
  auto* out = static_cast<std::uint8_t*>(destination);
  while (count > 0) {
    ssize_t n = ::read(descriptor_, out, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raise(eQvFileInternalError);
    if (n == 0) raise(eQvUnexpectedEof);
    out += n;
    count -= std::uint32_t(n);
  }
}

void QvWrFileBuf::putByte(std::uint8_t value) {
  if (waiting_ == kBufferSize) flushWaiting();
  if (descriptor_ < 0) qvRaise(eQvNotApplicable);
  buffer_[waiting_++] = value;
}

void QvWrFileBuf::putBytes(const void* source, std::uint32_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(source);
  if (count > kBufferSize) {
    flushWaiting();
    writeOut(bytes, count);
    return;
  }
  if (waiting_ + count > kBufferSize) flushWaiting();
  if (descriptor_ < 0) qvRaise(eQvNotApplicable);
  std::memcpy(buffer_.get() + waiting_, bytes, count);
  waiting_ += count;
}

void QvWrFileBuf::copyDataTo(QvStreamBuf* destination, std::uint64_t start, std::uint64_t end) {
  flushWaiting();
  QvStreamBuf::copyDataTo(destination, start, end);
}
