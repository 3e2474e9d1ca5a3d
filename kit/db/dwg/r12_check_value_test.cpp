/*
 * Pairs the CRC-16 function with its mismatch error in one shared constant.
 */
#include "kit/db/dwg/r12_check_value_test.h"

#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/dwg/stream_with_crc.h"

const QvR12CheckValueTest& qvR12CheckValueTest() {
  static const QvR12CheckValueTest test{&qvCrc16, eQvDwgCrcDoesNotMatch};
  return test;
}
