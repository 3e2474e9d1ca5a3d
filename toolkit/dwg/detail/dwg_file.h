// The state of one R13 to R2000 DWG file while it is read: the open file, its header and
// section records, the object map, the read buffer and extended-data buffer, the bit
// reader of the object being read and the current object handle. It needs no drawing, so
// the load driver, the tools and the tests can all walk a file with it.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/runtime.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/dwg/detail/file_header.h"
#include "toolkit/dwg/detail/object_map.h"

// Size of the extended-data buffer the object start fills.
inline constexpr uint32_t kHctObjectXdataSize = 32768;

struct HctDrawing;

struct HctDwgFile {
  HctFile* file = nullptr;  // not owned
  HctDrawing* drawing = nullptr;  // the drawing being loaded, which keeps long names apart (not owned)
  int16_t versionIndex = -1;
  HctDwgFileHeader header;
  HctObjectMap map;
  uint8_t* readBuffer = nullptr;  // owned, readBufferSize bytes (at least 131,072)
  uint32_t readBufferSize = 0;
  uint8_t* xdata = nullptr;  // owned, kHctObjectXdataSize bytes
  uint32_t xdataFilled = 0;  // bytes of extended data of the object started last
  HctBitReader reader;
  HctHandle currentObject{};    // handle of the object started or found last
  HctHandle soughtObject{};     // handle the last seek found in the map, until the object starts
  uint8_t sought = 0;           // 1 from that seek until the next object start
  uint32_t nextObjectPosition = 0;  // file position after the object started last
  uint32_t classDataSize = 0;   // data bytes of the classes section (hctDwgBeginClasses)
};

// Sets the state up for file (version index 5 to 7) and reads its file header. 1; 0 with
// lastError 11 when the buffers cannot be had (fatal 2), or the file header's code
// (hctReadDwgFileHeader). The state must be released with hctDwgFileEnd either way.
int hctDwgFileBegin(HctDwgFile* dwg, HctFile* file, int16_t versionIndex);

// Frees the buffers and the object map; the file stays open. The state is empty after.
void hctDwgFileEnd(HctDwgFile* dwg);

// Makes the read buffer hold at least size bytes (contents not kept). 1; 0 on memory
// shortage (the old buffer stays).
int hctDwgFileReserve(HctDwgFile* dwg, uint32_t size);

// Reads the object map named by section record 2. 1; 0 as hctReadObjectMap.
int hctDwgReadObjectMap(HctDwgFile* dwg);

// Finds handle through the map and positions the file at its object; the handle becomes
// the current object handle, and the next object start takes the object as damaged unless it
// carries that handle. 1; 0 when it is not in the map (null handle included).
int hctDwgSeekObject(HctDwgFile* dwg, const HctHandle& handle);
