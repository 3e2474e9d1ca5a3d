/*
 * Reads and writes regular files through POSIX descriptors. Both streams open through
 * openDescriptor, which closes the former file, checks the new one and only then records it. The
 * read stream keeps its own position and uses pread, so the descriptor's file pointer plays no
 * part there. The write stream works at the descriptor's file pointer and holds waiting bytes that
 * belong just after it, so seeking, reading, truncating and closing first write those out. After
 * the pointer moves, startBuffer works out again how many bytes fit before the next block end.
 */
#include "kit/rx/file_buf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "kit/rx/error.h"
#include "kit/rx/file_path.h"
#include "kit/rx/rx_messages.h"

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
      // kQvOpenExisting and unknown values add no flag, so a missing file makes the open fail.
      return 0;
  }
}

// Why a folder, a pipe or a device is not opened as a drawing file.
constexpr const char16_t* kNotRegular = u"not a regular file";

bool isRegularFile(int descriptor, struct stat& status) {
  return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

bool isRegularFile(int descriptor) {
  struct stat status {};
  return isRegularFile(descriptor, status);
}

}  // namespace

QvBaseFileBuf::~QvBaseFileBuf() {
  // Catches a descriptor still open at destruction. After a write stream's own destructor has
  // closed it, descriptor_ is -1 and nothing happens here.
  if (descriptor_ >= 0) ::close(descriptor_);
}

void QvBaseFileBuf::raise(QvResultCode code) const { throw QvError_FileException(code, name_); }

std::uint64_t QvBaseFileBuf::openDescriptor(const QvString& path, std::uint32_t shareMode, int flags,
                                            std::uint32_t creation) {
  // This is the virtual close: a write stream writes out its waiting bytes here, and if that fails
  // the exception leaves before the new path is touched.
  close();
  if (path.isEmpty()) qvRaise(eQvNoFilename);
  const std::string name = qvPathToUtf8(path);
  // Non-blocking, so that opening a pipe never waits for a writer; regular files ignore it.
  int descriptor =
      ::open(name.c_str(), flags | creationFlags(creation) | O_CLOEXEC | O_NONBLOCK, 0666);
  if (descriptor < 0) throw QvError_FileException::fromErrno(eQvCantOpenFile, path, errno);
  struct stat status {};
  if (!isRegularFile(descriptor, status)) {
    ::close(descriptor);
    throw QvError_FileException(eQvCantOpenFile, path, kNotRegular);
  }
  // Of the status flags F_SETFL sets, the open asked for O_NONBLOCK alone: the open's own
  // flags without it clear it.
  ::fcntl(descriptor, F_SETFL, flags);
  // Members are set only after the checks have passed, so a failed open leaves the stream closed,
  // without a name.
  descriptor_ = descriptor;
  name_ = path;
  shareMode_ = shareMode;
  return std::uint64_t(status.st_size);
}

void QvBaseFileBuf::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  name_ = QvString();
  shareMode_ = 0;
}

// ---- read stream

QvRdFileBuf::~QvRdFileBuf() = default;

void QvRdFileBuf::open(const QvString& path, std::uint32_t shareMode, std::uint32_t access,
                       std::uint32_t) {
  // Tested before openDescriptor, so a refused call leaves the file that was open as it is.
  if ((access & kQvAccessWrite) != 0) throw QvError_FileException(eQvCantOpenFile, path);
  size_ = openDescriptor(path, shareMode, O_RDONLY, kQvOpenExisting);
  // The window is allocated once and kept across opens. Its bytes start uninitialized;
  // windowLength_ tells how many may be read.
  if (!window_) window_ = std::make_unique_for_overwrite<std::uint8_t[]>(kWindowSize);
  position_ = 0;
  windowStart_ = 0;
  windowLength_ = 0;
}

void QvRdFileBuf::close() {
  size_ = position_ = windowStart_ = 0;
  windowLength_ = 0;
  QvBaseFileBuf::close();
}

void QvRdFileBuf::readAt(std::uint64_t offset, std::uint8_t* destination, std::size_t count) {
  while (count > 0) {
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted call is simply repeated.
    const ssize_t n = ::pread(descriptor_, destination, count, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raise(eQvFileInternalError);
    if (n == 0) raise(eQvUnexpectedEof);  // the file was cut short since it was opened
    destination += n;
    offset += std::uint64_t(n);
    count -= std::size_t(n);
  }
}

void QvRdFileBuf::fillWindow(std::uint64_t offset) {
  // offset must not exceed size_, or the unsigned subtraction wraps. For a size of 70,000 and
  // offset 65,536, wanted is 4,464.
  const auto wanted = std::size_t(std::min<std::uint64_t>(kWindowSize, size_ - offset));
  windowStart_ = offset;
  // Emptied first and grown with each read, so that a failure midway leaves a window claiming only
  // bytes that were really read.
  windowLength_ = 0;
  while (windowLength_ < wanted) {
    const ssize_t n = ::pread(descriptor_, window_.get() + windowLength_, wanted - windowLength_,
                              off_t(offset + windowLength_));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raise(eQvFileInternalError);
    if (n == 0) break;  // cut short since it was opened: what is there still serves
    windowLength_ += std::uint32_t(n);
  }
  if (windowLength_ == 0) raise(eQvUnexpectedEof);
}

void QvRdFileBuf::truncate() { raise(eQvFileWriteError); }

std::uint64_t QvRdFileBuf::seek(std::int64_t offset, int origin) {
  std::uint64_t base = 0;
  if (!qvSeekBase(origin, position_, size_, base)) return position_;
  // Only position_ changes. The window stays valid, so going back to a place inside it costs no
  // read.
  if (!qvSeekTarget(base, offset, size_, position_)) raise(eQvUnexpectedEof);
  return position_;
}

void QvRdFileBuf::getBytes(void* destination, std::uint32_t count) {
  // Comparing with the bytes left avoids a sum that could overflow; position_ never exceeds size_.
  if (descriptor_ < 0 || count > size_ - position_) raise(eQvUnexpectedEof);
  auto* out = static_cast<std::uint8_t*>(destination);
  std::uint64_t at = position_;
  const std::uint64_t end = position_ + count;
  // With a window over 0 to 65,536, a read of 2,000 bytes at 65,000 copies 536 from it, refills it
  // at 65,536 and copies the other 1,464. A read of 10,000 there copies 536 and takes the other
  // 9,464 straight from the file, leaving the window as it was.
  while (at < end) {
    if (at >= windowStart_ && at < windowStart_ + windowLength_) {
      const auto take = std::size_t(std::min<std::uint64_t>(end - at, windowStart_ + windowLength_ - at));
      std::memcpy(out, window_.get() + (at - windowStart_), take);
      out += take;
      at += take;
    } else if (end - at >= kStraightReadSize) {
      readAt(at, out, std::size_t(end - at));
      at = end;
    } else {
      fillWindow(at);
    }
  }
  // Moved only once all bytes have come, so a failed read leaves the position unchanged, though
  // destination may be partly filled.
  position_ = end;
}

void QvRdFileBuf::putBytes(const void*, std::uint32_t) { raise(eQvFileWriteError); }

void QvRdFileBuf::copyDataTo(QvStreamBuf* destination, std::uint64_t start, std::uint64_t end) {
  if (destination == nullptr) qvRaise(eQvNullObjectPointer);
  // Both zero, the defaults, mean from the current position to the end of the file.
  if (start == 0 && end == 0) {
    start = position_;
    end = size_;
  }
  if (end > size_) raise(eQvUnexpectedEof);
  while (start < end) {
    fillWindow(start);
    // A window cut short gives a smaller chunk, and the next fill then starts at the missing bytes
    // and raises. Copying 0 to 150,000 of an intact file puts 65,536, 65,536 and 18,928 bytes.
    const auto chunk = std::uint32_t(std::min<std::uint64_t>(end - start, windowLength_));
    destination->putBytes(window_.get(), chunk);
    start += chunk;
  }
  position_ = end;
}

// ---- write stream

QvWrFileBuf::~QvWrFileBuf() {
  try {
    // Has to run in this destructor: the base one would close the descriptor without writing the
    // waiting bytes.
    close();
  } catch (const QvError&) {
    // A destructor cannot report; callers that care close explicitly.
  }
}

void QvWrFileBuf::open(const QvString& path, std::uint32_t shareMode, std::uint32_t access,
                       std::uint32_t creation) {
  if (access == kQvAccessRead) throw QvError_FileException(eQvCantOpenFile, path);
  // The read bit matters for getBytes, which reads through this same descriptor.
  int mode = (access & kQvAccessRead) != 0 ? O_RDWR : O_WRONLY;
  openDescriptor(path, shareMode, mode, creation);
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
  written_ = false;
  writeFailed_ = false;
  filePointer_ = 0;  // a file opened without appending starts there
  startBuffer();
}

void QvWrFileBuf::adoptDescriptor(int descriptor, const QvString& path) {
  // If closing the former file throws, descriptor has not been taken over and still belongs to the
  // caller.
  close();
  if (descriptor < 0 || !isRegularFile(descriptor)) throw QvError_FileException(eQvCantOpenFile, path, kNotRegular);
  descriptor_ = descriptor;
  name_ = path;
  shareMode_ = kQvShareDenyNone;
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
  written_ = false;
  writeFailed_ = false;
  // The caller may have moved the pointer, so it counts as unknown until filePointer() asks the
  // system.
  filePointer_ = -1;
  startBuffer();
}

void QvWrFileBuf::close() {
  if (descriptor_ < 0) return;
  // An earlier failed write makes close fail as well, even if the caller caught the first
  // exception.
  bool failed = writeFailed_;
  try {
    if (!writeFailed_) flushWaiting();
  } catch (const QvError&) {
    failed = true;
  }
  // Read after the flush above, which may have just set it. failedWith then keeps the first reason
  // and ignores later ones.
  int reason = writeErrno_;
  const auto failedWith = [&](int systemError) {
    failed = true;
    if (reason == 0) reason = systemError;
  };
  // Skipped when nothing was written or something already failed. EINVAL means the file does not
  // support syncing, which is not counted as a failure.
  if (!failed && written_ && flushToDisk_ && ::fsync(descriptor_) != 0 && errno != EINVAL) failedWith(errno);
  // An interrupted close is neither an error nor repeated: on Linux the descriptor is already
  // released by then.
  if (::close(descriptor_) != 0 && errno != EINTR) failedWith(errno);
  // Cleared before the base close, which would otherwise close the same number a second time. The
  // name is copied because the base close empties it, and the state is reset before anything is
  // thrown.
  descriptor_ = -1;
  QvString name = name_;
  waiting_ = 0;
  written_ = writeFailed_ = false;
  writeErrno_ = 0;
  filePointer_ = -1;
  QvBaseFileBuf::close();
  if (!failed) return;
  if (reason != 0) throw QvError_FileException::fromErrno(eQvFileWriteError, name, reason);
  throw QvError_FileException(eQvFileWriteError, name);
}

void QvWrFileBuf::writeOut(const std::uint8_t* first, std::size_t firstCount, const std::uint8_t* second,
                           std::size_t secondCount) {
  if (descriptor_ < 0) qvRaise(eQvNotApplicable);
  // iovec has no const form; writev only reads from these bytes.
  iovec pieces[2] = {{const_cast<std::uint8_t*>(first), firstCount}, {const_cast<std::uint8_t*>(second), secondCount}};
  std::size_t next = 0;
  while (true) {
    while (next < 2 && pieces[next].iov_len == 0) ++next;
    if (next == 2) break;
    ssize_t n = ::writev(descriptor_, pieces + next, int(2 - next));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeFailed_ = true;
      writeErrno_ = n < 0 ? errno : ENOSPC;  // a write taking nothing: no room is left
      throw QvError_FileException::fromErrno(eQvFileWriteError, name_, writeErrno_);
    }
    // Counted after each partial write, so the known pointer stays right even if a later one
    // fails.
    advanceFilePointer(std::size_t(n));
    // A write that took less than asked goes on from the byte after the last it took.
    for (auto left = std::size_t(n); left > 0; ++next) {
      // With pieces of 100 and 65,536 bytes and 300 taken, the first is used up and the second
      // moves on by 200, leaving 65,336 for the next writev.
      const std::size_t taken = std::min(left, pieces[next].iov_len);
      pieces[next].iov_base = static_cast<std::uint8_t*>(pieces[next].iov_base) + taken;
      pieces[next].iov_len -= taken;
      left -= taken;
      if (pieces[next].iov_len != 0) break;
    }
  }
  written_ = true;
}

void QvWrFileBuf::flushWaiting() {
  if (waiting_ == 0) return;
  // Zeroed before the write, so that bytes whose write failed are not sent again by close.
  std::uint32_t count = std::exchange(waiting_, 0);
  writeOut(buffer_.get(), count);
  startBuffer();
}

void QvWrFileBuf::startBuffer() {
  waiting_ = 0;
  // room_ is always 1 to kBufferSize. At pointer 70,000 the block offset is 4,464, so 61,072 bytes
  // fit; at 65,536 the offset is 0 and a whole buffer fits.
  room_ = filePointer_ < 0 ? kBufferSize
                           : kBufferSize - std::uint32_t(std::uint64_t(filePointer_) % kBufferSize);
}

std::uint64_t QvWrFileBuf::filePointer() {
  if (filePointer_ < 0) {
    const off_t at = ::lseek(descriptor_, 0, SEEK_CUR);
    if (at < 0) raise(eQvFileInternalError);
    filePointer_ = at;
  }
  return std::uint64_t(filePointer_);
}

void QvWrFileBuf::advanceFilePointer(std::size_t count) {
  // An unknown pointer stays unknown; the system's later answer includes these bytes anyway.
  if (filePointer_ >= 0) filePointer_ += std::int64_t(count);
}

std::uint64_t QvWrFileBuf::position() {
  if (descriptor_ < 0) qvRaise(eQvNotApplicable);
  return filePointer() + waiting_;
}

std::uint64_t QvWrFileBuf::length() {
  struct stat status {};
  if (descriptor_ < 0 || fstat(descriptor_, &status) != 0) raise(eQvFileInternalError);
  // Bytes still waiting are not in the file's size yet, while after a seek back the size is the
  // larger one.
  return std::max(std::uint64_t(status.st_size), position());
}

void QvWrFileBuf::truncate() {
  // Waiting bytes lie before the new end, so they must be in the file before it is cut.
  flushWaiting();
  if (descriptor_ < 0 || ::ftruncate(descriptor_, off_t(filePointer())) != 0) raise(eQvFileInternalError);
}

std::uint64_t QvWrFileBuf::seek(std::int64_t offset, int origin) {
  // These bytes belong at the old pointer, and targets relative to the pointer or the end must
  // count them.
  flushWaiting();
  int whence = origin == kQvSeekFromCurrent ? SEEK_CUR
               : origin == kQvSeekFromEnd   ? SEEK_END
                                            : SEEK_SET;
  filePointer_ = -1;  // a refused target leaves the pointer to the system's answer
  off_t at = ::lseek(descriptor_, off_t(offset), whence);
  if (at < 0) raise(eQvFileInternalError);
  filePointer_ = at;
  startBuffer();
  return std::uint64_t(at);
}

void QvWrFileBuf::getBytes(void* destination, std::uint32_t count) {
  // Puts the pointer after the bytes just written, where reading has to begin.
  flushWaiting();
  auto* out = static_cast<std::uint8_t*>(destination);
  while (count > 0) {
    ssize_t n = ::read(descriptor_, out, count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raise(eQvFileInternalError);
    if (n == 0) raise(eQvUnexpectedEof);
    advanceFilePointer(std::size_t(n));
    out += n;
    count -= std::uint32_t(n);
  }
  // Reading moved the pointer, so the distance to the next block end has changed.
  startBuffer();
}

void QvWrFileBuf::putByte(std::uint8_t value) {
  // A block filled byte by byte goes out only when the next byte comes. On a closed stream nothing
  // waits, so this is passed over and the next line raises before the buffer is touched.
  if (waiting_ == room_) flushWaiting();
  if (descriptor_ < 0) qvRaise(eQvNotApplicable);
  buffer_[waiting_++] = value;
}

void QvWrFileBuf::putBytes(const void* source, std::uint32_t count) {
  if (descriptor_ < 0) qvRaise(eQvNotApplicable);
  const auto* bytes = static_cast<const std::uint8_t*>(source);
  // A count of zero does nothing, even when putByte has left the buffer full. In that full state
  // fill is 0, and the waiting bytes may go out alone.
  if (count != 0 && count >= room_ - waiting_) {
    // The bytes reach the end of the block: what waits and the bytes up to the last block end
    // they reach go out in one write, from the buffer and from the caller's bytes in place.
    const std::uint32_t fill = room_ - waiting_;
    // With room for 65,536, 100 waiting and 140,000 given, fill is 65,436 and take 130,972:
    // exactly two blocks go out and 9,028 bytes stay to wait.
    const std::uint32_t take = fill + (count - fill) / kBufferSize * kBufferSize;
    writeOut(buffer_.get(), std::exchange(waiting_, 0), bytes, take);
    startBuffer();
    bytes += take;
    count -= take;
  }
  if (count == 0) return;
  // Always fits: either count was below the room left, or the write above ended at a block end and
  // less than a block remains.
  std::memcpy(buffer_.get() + waiting_, bytes, count);
  waiting_ += count;
}

void QvWrFileBuf::copyDataTo(QvStreamBuf* destination, std::uint64_t start, std::uint64_t end) {
  flushWaiting();
  QvStreamBuf::copyDataTo(destination, start, end);
}
