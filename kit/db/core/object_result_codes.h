// Names of the result codes raised or returned by ids, stubs, the id table and the object
// base (the message table holds their texts).
#pragma once

#include "kit/rx/result_codes.h"

enum : QvResultCode {
  eQvInvalidOpenState = 12,
  eQvHandleExists = 15,
  eQvNullObjectId = 21,
  eQvNotOpenForRead = 61,
  eQvNotOpenForWrite = 62,
  eQvWasErased = 88,
  eQvWasPermanentlyErased = 89,
  eQvWasOpenForUndo = 92,
  eQvWasNotifying = 93,
  eQvNoDatabase = 122,
  eQvNotInDatabase = 138,
  eQvWrongObjectType = 301,
};
