// Names of the result codes raised by the symbol tables and their records (the message table
// holds their texts).
#pragma once

#include "kit/rx/result_codes.h"

enum : QvResultCode {
  eQvInvalidSymbolTableName = 37,
  eQvBadDxfSequence = 69,
  eQvDuplicateRecordName = 104,
  eQvEmptyRecordName = 106,
  eQvCannotBeErased = 116,
  eQvInvalidAxis = 148,
};
