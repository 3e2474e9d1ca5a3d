// The kit's printf-style formatter over typed arguments, for wide (UTF-16) and narrow format
// texts. Conversions: d i o u x X (integers; "I64" or "ll" for 64 bits, "h" for 16, else 32),
// e E f g G (reals), c C (characters), s S (texts), "%%"; flags "-+0 #", width and precision
// (also "*", taken from an integer argument). In a wide format "s" and "ls" take a wide text
// and "S" and "hs" a narrow one; in a narrow format "s" and "hs" take a narrow text and "ls"
// and "S" a wide one. A text of the other width is converted (code page of the running thread).
// "n" prints and takes nothing; any other conversion letter is printed as it stands.
// Widths and precisions are limited to kQvFormatMaxWidth so a hostile one cannot exhaust memory.
#pragma once

#include <cstddef>
#include <string>

#include "kit/rx/format_arg.h"

inline constexpr int kQvFormatMaxWidth = 1 << 16;

std::u16string qvFormatWide(const char16_t* format, QvFormatArgs args);
std::string qvFormatNarrow(const char* format, QvFormatArgs args);

// The size that the formatting of a wide (wide = true) or narrow format text is estimated to
// need before it runs, in code units, by the kit's sizing rule (literal units count 2 in a wide
// and 1 in a narrow text; numbers at least 32, reals 128, "f" precision + 319; texts their
// length). The formatter does not rely on it: a result that is longer is never cut.
std::size_t qvFormatEstimate(const char16_t* format, QvFormatArgs args);
std::size_t qvFormatEstimate(const char* format, QvFormatArgs args);
