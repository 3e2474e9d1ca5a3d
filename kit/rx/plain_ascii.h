// Plain ASCII: bytes that read as themselves in every code page and in UTF-8.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Whether the count bytes at bytes hold no 0, no byte from 128 on and no backslash: ASCII that
// reads as itself in every code page and in UTF-8, with no escape to decode.
bool qvPlainAsciiBytes(const char* bytes, std::size_t count);

// The count 16-bit units stored little-endian at units (2 * count bytes) written as their low
// bytes at out; false when one of them is not plain ASCII (0, from 128 on or a backslash), out
// then written in part.
bool qvNarrowPlainUnits(const std::uint8_t* units, std::size_t count, std::uint8_t* out);

// Whether the count little-endian units at units are all plain ASCII (as qvNarrowPlainUnits).
bool qvPlainAsciiUnits(const std::uint8_t* units, std::size_t count);

// The count bytes at bytes written as little-endian 16-bit units (each byte its own unit, the
// high bytes 0) at units (2 * count bytes), sixteen and then eight at a time where the
// processor allows.
void qvWidenBytes(const std::uint8_t* bytes, std::size_t count, std::uint8_t* units);

// The count bytes at bytes as the units of the same values at units, in the processor's own
// order (qvWidenBytes where that is little-endian).
inline void qvWidenToUnits(const char* bytes, std::size_t count, char16_t* units) {
  if constexpr (std::endian::native == std::endian::little) {
    qvWidenBytes(reinterpret_cast<const std::uint8_t*>(bytes), count, reinterpret_cast<std::uint8_t*>(units));
  } else {
    for (std::size_t i = 0; i < count; ++i) units[i] = char16_t(static_cast<unsigned char>(bytes[i]));
  }
}
