// The kit's result codes: their type, and the names of the run time's messages
// (kit/rx/rx_messages.def). Every other area names its own messages in a header beside its
// slice of the table (kit/rx/message_slices.def lists the slices); a file includes the header
// of the area whose messages it raises. A new code or text gets its name in its slice, never a
// constant of its own.
#pragma once

#include <cstdint>

using QvResultCode = std::uint32_t;

// Gives a named row of a slice its name: eQvName, a constant of the row's code.
#define QV_MESSAGE_NAME(code, text, ...) \
  __VA_OPT__(inline constexpr QvResultCode eQv##__VA_ARGS__ = code;)

#define QV_MESSAGE QV_MESSAGE_NAME
#include "kit/rx/rx_messages.def"
#undef QV_MESSAGE
