// Names of the result codes the run time raises itself. A code indexes the message table
// (kit/rx/messages.def): 0 to 448 are result codes, 449 to 814 further message texts.
#pragma once

#include <cstdint>

using QvResultCode = std::uint32_t;

enum : QvResultCode {
  eQvOk = 0,
  eQvNotImplementedYet = 3,
  eQvNotApplicable = 4,
  eQvInvalidInput = 5,
  eQvOutOfMemory = 9,
  eQvNullObjectPointer = 20,
  eQvKeyNotFound = 26,
  eQvInvalidIndex = 28,
  eQvInvalidKey = 38,
  eQvUnexpectedEof = 46,
  eQvCantOpenFile = 48,
  eQvFileWriteError = 50,
  eQvNoFilename = 51,
  eQvFileInternalError = 55,
  eQvFileNotFound = 57,
  eQvNotThatKindOfClass = 63,
  eQvInvalidResBuf = 68,  // also a variant read as another kind
  eQvOutOfRange = 145,
  eQvNotInitializedYet = 254,
  eQvCodepageNotFound = 297,
  eQvArithmeticOverflow = 308,
  eQvExtendedError = 312,
  eQvLastResultCode = 448,
  eQvUnknownSysvarText = 635,     // "Unknown System Variable %ls"
  eQvCastFailedText = 786,        // "Object of class %ls can't be cast to %ls."
  eQvIntegerRangeText = 793,      // "Requires an integer between %d and %d."
  eQvRealRangeText = 794,         // "Requires a real between %g and %g."
  eQvOneOfTwoText = 795,          // "Requires %d or %d only."
  eQvCannotSetSysvarText = 813,   // "Cannot set %s to that value."
  eQvMessageCount = 815,    // entries of the message table
};
