// The value spellings of the canonical drawing dumps (hctdump, kitdump): one spelling per
// value, independent of the process's locale, so that dumps of two readers of the same
// drawing can be compared line by line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Decimal places of every real in a dump.
inline constexpr int kDumpRealPlaces = 9;

// A real in fixed notation with kDumpRealPlaces places ("1.500000000"); a value that
// rounds to zero prints without a sign; NaN and infinities print as "nan", "inf", "-inf".
std::string dumpReal(double value);

// Reals separated by single spaces.
std::string dumpReals(const double* values, size_t count);

// An integer in decimal.
std::string dumpInteger(int64_t value);

// Text in double quotes, read up to its NUL or capacity bytes, whichever comes first.
// Bytes below 0x20 and from 0x7F up, '"' and '\' print as \xNN, so every value stays on one
// line and keeps its exact bytes. A null text prints as "".
std::string dumpText(const char* text, size_t capacity);

// A handle's value in upper-case hexadecimal without leading zeros; the null handle prints as "0".
std::string dumpHandle(uint64_t value);
