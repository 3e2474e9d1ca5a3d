/*
 * Turns error codes into fixed message texts and throws the model's exception.
 */
#include "kit/modeler/acis/acis_error.h"

namespace ACIS {

const char* ABException::what() const noexcept {
  switch (code_) {
    case ErrorCode::kCannotMake: return "ACIS: an object cannot be made";
    case ErrorCode::kBadToken: return "ACIS: a bad or unexpected token";
    case ErrorCode::kCannotInterpret: return "ACIS: data that cannot be interpreted";
    case ErrorCode::kBadAttach: return "ACIS: a bad attach or detach of an attribute";
    case ErrorCode::kNotOffered: return "ACIS: an operation the class does not offer";
    case ErrorCode::kBadData: return "ACIS: missing, unknown or inconsistent data";
    case ErrorCode::kNoSplitPiece: return "ACIS: a split that gives no piece";
  }
  // Reached only by a code outside the enumerators, since the switch has no default.
  return "ACIS: failure";
}

// Throws the base class, so a handler for RecordFailure alone does not catch it.
void raise(ErrorCode code) { throw ABException(code); }

}  // namespace ACIS
