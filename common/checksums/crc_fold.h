// Reflected CRCs without final inversion, as DWG files carry them: the 16-bit one of
// polynomial 0xA001 (CRC-16/ARC) and the 32-bit one of 0xEDB88320. Each folds count bytes
// into a running value and returns the new value; folding a block in two parts gives what
// folding it whole does.
#pragma once

#include <cstdint>

// Folds with the fastest steps the processor has.
std::uint16_t crcFold16(std::uint16_t value, const void* bytes, std::uint32_t count);
std::uint32_t crcFold32(std::uint32_t value, const void* bytes, std::uint32_t count);

// The steps a fold can take, each kind needing what the kinds before it need: eight bytes a
// step through tables; from 16 bytes on, sixteen a step in carry-less products (SSE), the same
// products in the AVX encoding (AVX2 machines), or from 256 bytes on 256 a step in 512-bit
// products (AVX-512 machines; shorter blocks as carrylessAvx). Every kind gives the same values.
enum class CrcFoldSteps { tables, carryless, carrylessAvx, wide };

// Whether the processor has the steps (tables everywhere).
bool crcFoldStepsAvailable(CrcFoldSteps steps);
// The folds above with the steps given, which the processor has.
std::uint16_t crcFold16By(CrcFoldSteps steps, std::uint16_t value, const void* bytes, std::uint32_t count);
std::uint32_t crcFold32By(CrcFoldSteps steps, std::uint32_t value, const void* bytes, std::uint32_t count);
