// The names of the kit's result codes and message texts, made from the name column of the
// message table (kit/rx/messages.def): 0 to 448 are result codes, 449 to 816 further message
// texts. A new code or text gets its name there, never a constant of its own.
#pragma once

#include <cstdint>

using QvResultCode = std::uint32_t;

enum : QvResultCode {
#define QV_MESSAGE(code, text, ...) __VA_OPT__(eQv##__VA_ARGS__ = code,)
#include "kit/rx/messages.def"
#undef QV_MESSAGE
  eQvLastResultCode = 448,
  eQvMessageCount = 818,  // entries of the message table
};
