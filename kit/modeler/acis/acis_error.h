// The one exception of the ACIS model: a failure to read, write or change a model, with a
// small code saying what went wrong. The model file turns it into a false answer and the
// modeler's creator into a result code.
#pragma once

#include <exception>
#include <memory>

namespace ACIS {

enum class ErrorCode : int {
  kCannotMake = 1,      // an object or record cannot be made
  kBadToken = 2,        // a bad or unexpected token, keyword, logical or argument
  kCannotInterpret = 3, // data that cannot be interpreted, or written in the version asked
  kBadAttach = 4,       // an attribute attached twice or detached from the wrong owner
  kNotOffered = 5,      // an operation the class does not offer
  kBadData = 6,         // missing, unknown or inconsistent data (an unresolved pointer...)
  kNoSplitPiece = 7,    // a split that gives no piece while an approximation is rebuilt
};

class ABException : public std::exception {
 public:
  explicit ABException(ErrorCode code) : code_(code) {}
  ErrorCode code() const { return code_; }
  const char* what() const noexcept override;

 private:
  ErrorCode code_;
};

// Damage that no reader keeps as unread data: the whole model read fails with it.
class RecordFailure : public ABException {
 public:
  using ABException::ABException;
};

[[noreturn]] void raise(ErrorCode code);

// The object held; code 6 when none is (a definition a record cannot be written without).
template <class T>
T& required(const std::unique_ptr<T>& held) {
  if (held == nullptr) raise(ErrorCode::kBadData);
  return *held;
}

}  // namespace ACIS
