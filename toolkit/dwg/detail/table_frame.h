// The frame every R13, R14 and R2000 table record starts with: the object start, the
// reactor count, the name, the external-reference bits and the xref index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/table_records.h"
#include "toolkit/dwg/detail/dwg_file.h"

struct HctDrawing;

// Results of starting a record.
enum HctFrameResult : int { kHctFrameFailed = 0, kHctFrameRead = 1, kHctFrameAbsent = 2 };

// What the frame holds.
struct HctTableFrame {
  uint16_t type = 0;
  HctHandle handle{};
  int32_t reactorCount = 0;
  char name[kHctRecordNameCapacity] = {};
  uint8_t flags = 0;       // kHctTableXrefDependent, kHctTableXrefResolved
  int16_t xrefIndex = -1;  // stored value - 1
  uint32_t onBit = 0;      // viewport entity headers: the bit after the frame
};

// Seeks to entry and starts its object. kHctFrameAbsent when the entry is not in the object
// map; kHctFrameFailed when the object cannot be started, its type is not type (0: any
// type is accepted) or the frame runs past the data; else kHctFrameRead with the bit reader
// on the record's own fields. A name longer than the field is kept as dwg's drawing keeps it
// (hctReadRecordName). For type 71 (viewport entity header) the "on" bit is read as well.
int hctBeginTableFrame(HctDwgFile* dwg, const HctHandle& entry, uint16_t type, uint8_t* xdataFlag,
                       HctTableFrame* frame);

// Reads the frame of a record of type with handle and reactorCount from the current bit
// reader: name (hctReadRecordName, in drawing, which may be null), xref bits and index (and
// the "on" bit for type 71). kHctFrameRead; kHctFrameFailed when the data ran out.
int hctReadTableFrame(uint16_t type, const HctHandle& handle, int32_t reactorCount, HctTableFrame* frame,
                      HctDrawing* drawing = nullptr);

// T from the current bit reader: a record's name, or a name that refers to one, read whole
// into field of capacity bytes: a longer one becomes the name drawing keeps for it
// (hctKeepName), so that names alike in their beginnings stay apart and a name that refers to
// a record finds it. Without a drawing a long name is cut at a whole character. Answers the
// name's stored length.
uint32_t hctReadRecordName(HctDrawing* drawing, char* field, size_t capacity);

// As hctBeginTableFrame for application ids: type 67, or plainClass when it is not 0 (the
// number of the class "SYMBOL_TABLE_RECORD").
int hctBeginTableFrameOf(HctDwgFile* dwg, const HctHandle& entry, uint16_t plainClass, uint8_t* xdataFlag,
                         HctTableFrame* frame);

// The number of the class of that DXF name in the file's classes section (the read buffer
// and bit reader are reused); 0 when there is none or the section cannot be read.
uint16_t hctDwgFindClassNumber(HctDwgFile* dwg, const char* dxfName);

// The dimension variables of an R2000 DIMSTYLE object, in file order (up to the bit
// before the handles).
void hctReadDimStyleFieldsR2000(HctDimStyleRecord* out);
// The same for R13/R14, with the defaults of the variables those files lack; the three
// arrowhead block names are looked up in drawing's block records (may be null).
void hctReadDimStyleFieldsR13(HctDrawing* drawing, HctDimStyleRecord* out);
// The handle of the block named name, or "_" and name; null when empty or not found.
HctHandle hctArrowBlockByName(HctDrawing* drawing, const char* name);
