// The kit's result codes: their type, and the expansion that names a row of a message slice.
// The names themselves stand beside the slices (kit/rx/message_slices.def lists them): the
// codes every layer answers with in kit/rx/common_messages.h, the run time's others in
// kit/rx/rx_messages.h, each area's in its own header; a file includes the header of the area
// whose messages it raises. A new code or text gets its name in its slice, never a constant of
// its own.
#pragma once

#include <cstdint>

using QvResultCode = std::uint32_t;

// Gives a named row of a slice its name: eQvName, a constant of the row's code.
#define QV_MESSAGE_NAME(code, text, ...) \
  __VA_OPT__(inline constexpr QvResultCode eQv##__VA_ARGS__ = code;)
