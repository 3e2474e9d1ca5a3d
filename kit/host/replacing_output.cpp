#include "kit/host/replacing_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "common/replacing_file/replacing_file.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"
#include "kit/rx/rx_messages.h"

namespace {

// Removes the empty file that only reserves a private copy's name. A rename that replaces a
// file makes some file systems write the new file out at once (ext4 does, to keep a replaced
// file's data across a crash), which a copy read at once and removed does without; a file
// with content is left to be replaced as any output is.
void removeEmptyPlaceholder(const std::string& target) {
  struct stat status {};
  if (::lstat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0)
    ::unlink(target.c_str());
}

}  // namespace

QvReplacingOutput::QvReplacingOutput(const QvString& output, QvOutputUse use) : output_(output), use_(use) {
  const std::string path = qvPathToUtf8(output);
  int descriptor = -1;
  if (replacingResolveTarget(path, target_)) descriptor = replacingCreateTemporary(target_, temporary_);
  if (descriptor < 0) {
    const int systemError = errno;
    temporary_.clear();
    throw QvError_FileException::fromErrno(eQvCantOpenFile, output, systemError);
  }
  if (temporary_.empty()) {
    keeper_ = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (keeper_ < 0) {
      const int systemError = errno;
      ::close(descriptor);
      throw QvError_FileException::fromErrno(eQvCantOpenFile, output, systemError);
    }
  } else {
    watchSlot_ = replacingWatchTemporary(temporary_);
  }
  stream_.setFlushToDisk(use == QvOutputUse::kKept);
  try {
    stream_.adoptDescriptor(descriptor, output);  // errors name the output
  } catch (...) {
    ::close(descriptor);
    discard();
    throw;
  }
}

QvReplacingOutput::~QvReplacingOutput() { discard(); }

void QvReplacingOutput::commit(const Check& check) {
  try {
    stream_.close();  // writes out what waits and flushes a kept file to disk
  } catch (const QvError&) {
    discard();
    throw;  // names the output with the system's reason
  }
  // A file made without a name gets its hidden one now, for the check and the rename; a
  // private copy whose name nothing has takes that name at once, with no rename to follow.
  if (keeper_ >= 0) {
    const bool inPlace = use_ == QvOutputUse::kPrivateCopy && replacingNameFile(keeper_, target_);
    if (inPlace) temporary_ = target_;
    const bool named = inPlace || replacingNameTemporary(keeper_, target_, temporary_);
    const int systemError = errno;
    ::close(std::exchange(keeper_, -1));
    if (!named) {
      discard();
      throw QvError_FileException::fromErrno(eQvFileWriteError, output_, systemError);
    }
    watchSlot_ = replacingWatchTemporary(temporary_);
  }
  if (const std::string refusal = check ? check(temporary_) : std::string(); !refusal.empty()) {
    discard();
    throw QvError_FileException(eQvFileWriteError, output_, qvPathFromUtf8(refusal));
  }
  if (temporary_ != target_) placeTemporary();
  temporary_.clear();
  replacingForgetTemporary(std::exchange(watchSlot_, -1));
  if (use_ == QvOutputUse::kKept) replacingSyncFolder(target_);
}

void QvReplacingOutput::placeTemporary() {
  if (use_ == QvOutputUse::kPrivateCopy) removeEmptyPlaceholder(target_);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int systemError = errno;
    discard();
    throw QvError_FileException::fromErrno(eQvFileWriteError, output_, systemError);
  }
}

void QvReplacingOutput::discard() {
  if (stream_.isOpen()) {
    try {
      stream_.close();
    } catch (const QvError&) {
      // The temporary goes anyway.
    }
  }
  if (keeper_ >= 0) ::close(std::exchange(keeper_, -1));  // a file without a name goes with it
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  replacingForgetTemporary(std::exchange(watchSlot_, -1));
}
