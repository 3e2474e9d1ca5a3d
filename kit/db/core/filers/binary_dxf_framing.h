// How a binary DXF file frames its items, shared by the DXF filer and the R12 drawing writer's
// reading of the binary DXF it files a drawing into.
#pragma once

#include <cstdint>

// The 22 bytes a binary DXF file starts with.
inline constexpr char kQvBinaryDxfSentinel[] = "AutoCAD Binary DXF\r\n\x1a";
inline constexpr std::uint32_t kQvBinaryDxfSentinelLength = 22;
// The one-byte code that announces a two-byte group code in files whose codes are one byte wide.
inline constexpr std::uint8_t kQvBinaryDxfWideCodeMark = 255;
