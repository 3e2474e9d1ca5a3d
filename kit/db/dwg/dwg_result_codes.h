// The result codes DWG reading and writing raise besides the run time's own.
#pragma once

#include "kit/db/core/filing_result_codes.h"

enum : QvResultCode {
  eQvInvalidDwgVersion = 42,
  eQvUnknownFileType = 58,
  eQvDwgCrcDoesNotMatch = 81,
  eQvDwgFileNeedsRecovery = 169,    // broken structure: the recovering reader takes over
  eQvDwgFileEncrypted = 305,
  eQvPasswordIncorrect = 306,
  eQvHostCannotDecrypt = 307,
};
