// The form-and-version word of the ACIS stream operations: the form in the high byte (0 none
// asked), the ACIS version in the low 24 bits (0 none asked). Bit 31 asks a SAT writer for
// record numbers before every record.
#pragma once

#include <cstdint>

enum QvAcisForm : std::uint32_t { kQvAcisNoForm = 0, kQvAcisSat = 0x01000000, kQvAcisSab = 0x02000000 };
constexpr std::uint32_t kQvAcisFormMask = 0x7F000000u;
constexpr std::uint32_t kQvAcisVersionMask = 0x00FFFFFFu;
constexpr std::uint32_t kQvAcisRecordNumbers = 0x80000000u;
constexpr std::uint32_t qvAcisFormOf(std::uint32_t word) { return word & kQvAcisFormMask; }
constexpr std::uint32_t qvAcisVersionOf(std::uint32_t word) { return word & kQvAcisVersionMask; }
