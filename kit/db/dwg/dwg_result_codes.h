// The result codes DWG reading and writing raise besides the run time's own.
#pragma once

#include "kit/rx/result_codes.h"

enum : QvResultCode {
  eQvDwgCrcDoesNotMatch = 81,
  eQvDwgObjectImproperlyRead = 83,  // a record that cannot be decoded
  eQvDwgFileNeedsRecovery = 169,    // broken structure: the recovering reader takes over
};
