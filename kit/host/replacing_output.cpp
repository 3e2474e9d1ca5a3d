#include "kit/host/replacing_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "common/replacing_file/replacing_file.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"
#include "kit/rx/rx_messages.h"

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
  // A file made without a name gets its hidden one now, for the check and the rename.
  if (keeper_ >= 0) {
    const bool named = replacingNameTemporary(keeper_, target_, temporary_);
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
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int systemError = errno;
    discard();
    throw QvError_FileException::fromErrno(eQvFileWriteError, output_, systemError);
  }
  temporary_.clear();
  replacingForgetTemporary(std::exchange(watchSlot_, -1));
  if (use_ == QvOutputUse::kKept) replacingSyncFolder(target_);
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
