// What the table data's tests share: the code an action throws, and recorded DXF items.
#pragma once

#include <cstdint>
#include <functional>

#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/rx/error.h"

// The code the action throws; 0 when it throws none.
inline std::uint32_t tableCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

inline RecordedItem tableItem(int code, std::int64_t integer = 0, const char16_t* text = u"", double real = 0.0) {
  RecordedItem made;
  made.code = code;
  made.integer = integer;
  made.real = real;
  made.text = QvString(text);
  return made;
}
