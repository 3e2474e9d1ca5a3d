// Starting an object of an R13 to R2000 file: its size words, type, handle, extended data
// and (entities) proxy graphics, leaving the bit reader at the object's own fields.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/dwg/detail/dwg_file.h"

struct HctBlob;

// Starts the object at the file's position: loads it into the read buffer (an object of
// more than 32 KB block-wise: the rest comes through the bit reader's refills), makes the
// state's bit reader current and reads the common start. Objects of type 0 are skipped.
// handle (may be null) receives the object's handle, which also becomes the current
// object handle; xdataFlag (may be null) 1 when extended data were stored (in dwg->xdata,
// records of 16-bit size, handle code/counter byte, handle bytes and data, closed by a
// 16-bit zero; dwg->xdataFilled bytes); for an entity (entityFlag 1) with proxy graphics a
// new blob holding them goes to *proxyGraphics (null otherwise; the caller frees it).
// Returns the type number; 0 at or beyond the object map (the end of the objects), and for
// an object that is damaged: its size runs past the file, its data are too short for what
// it declares, an extended-data record is negative or does not fit the 32,768-byte buffer,
// a handle counter is above 8, or (the first object after hctDwgSeekObject) its handle is
// not the one the map gave.
uint16_t hctBeginObject(HctDwgFile* dwg, HctHandle* handle, uint8_t* xdataFlag, int entityFlag,
                        HctBlob** proxyGraphics);

// The extended data of the object started last (dwg->xdata) as a new blob of HctXdataItem
// items, applications (1001) and layers (1003) by the handles the file gives; at most what
// the object's 32,768-byte buffer holds is read. 1 with *out the blob (null when the object
// has none); 0 with last error 288 when the blob cannot be written (nothing is left behind).
int hctObjectXdataBlob(const HctDwgFile* dwg, HctBlob** out);
