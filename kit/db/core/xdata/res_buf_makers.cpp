/*
 * Creates the buffer from the type code alone, then stores the value through the setter for the
 * parameter's C++ type; the maker called, not the code, picks that setter.
 */
#include "kit/db/core/xdata/res_buf_makers.h"

QvResBufPtr qvNewResBufBool(int typeCode, bool value) {
  QvResBufPtr buffer = QvResBuf::create(typeCode);
  buffer->setBool(value);
  return buffer;
}

QvResBufPtr qvNewResBufInt16(int typeCode, std::int16_t value) {
  QvResBufPtr buffer = QvResBuf::create(typeCode);
  buffer->setInt16(value);
  return buffer;
}

QvResBufPtr qvNewResBufInt32(int typeCode, std::int32_t value) {
  QvResBufPtr buffer = QvResBuf::create(typeCode);
  buffer->setInt32(value);
  return buffer;
}

QvResBufPtr qvNewResBufDouble(int typeCode, double value) {
  QvResBufPtr buffer = QvResBuf::create(typeCode);
  buffer->setDouble(value);
  return buffer;
}
