// Reflected CRCs without final inversion, as DWG files carry them: the 16-bit one of
// polynomial 0xA001 (CRC-16/ARC) and the 32-bit one of 0xEDB88320. Each folds count bytes
// into a running value and returns the new value; folding a block in two parts gives what
// folding it whole does.
#pragma once

#include <cstdint>

std::uint16_t crcFold16(std::uint16_t value, const void* bytes, std::uint32_t count);
std::uint32_t crcFold32(std::uint32_t value, const void* bytes, std::uint32_t count);
