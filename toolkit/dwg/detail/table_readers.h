// Readers of symbol-table records: the bit-coded objects of R13, R14 and R2000 files and
// the fixed-size records of the older layout ("AC1002" to "AC1009"). Each reader fills one
// record of toolkit/core/table_records.h; storing it is left to the caller.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/viewport_resolution.h"
#include "toolkit/dwg/detail/dwg_file.h"
#include "toolkit/dwg/detail/r12_header.h"
#include "toolkit/dwg/detail/table_frame.h"

struct HctDrawing;

// --- R13, R14 and R2000 ----------------------------------------------------------------
//
// Every reader seeks to entry through the object map and decodes the object there into
// out (xdataFlag, which may be null, receives 1 when the object carries extended data,
// left in dwg->xdata). Returns 1 when the record was filled, or marked absent (deleted /
// placeholder 1) when entry is not in the map; 0 when the object cannot be started, is of
// another type, or its data run out before the record ends (reactor blob freed). Names
// longer than their field are cut; the reader stays on the next field.

int hctDwgReadLayer(HctDwgFile* dwg, const HctHandle& entry, HctLayerRecord* out, uint8_t* xdataFlag);
int hctDwgReadLinetype(HctDwgFile* dwg, const HctHandle& entry, HctLinetypeRecord* out,
                       uint8_t* xdataFlag);
int hctDwgReadTextStyle(HctDwgFile* dwg, const HctHandle& entry, HctTextStyleRecord* out,
                        uint8_t* xdataFlag);
int hctDwgReadView(HctDwgFile* dwg, const HctHandle& entry, HctViewRecord* out, uint8_t* xdataFlag);
int hctDwgReadUcs(HctDwgFile* dwg, const HctHandle& entry, HctUcsRecord* out, uint8_t* xdataFlag);
int hctDwgReadVport(HctDwgFile* dwg, const HctHandle& entry, HctVportRecord* out, uint8_t* xdataFlag);
// Also accepts an object of a class whose DXF name in drawing (may be null) is
// "SYMBOL_TABLE_RECORD" (plainRecord 1). An empty name becomes "$HCT_AUDIT_REPAIR(<handle>)".
int hctDwgReadAppId(HctDwgFile* dwg, HctDrawing* drawing, const HctHandle& entry, HctAppIdRecord* out,
                    uint8_t* xdataFlag);
// As hctDwgReadAppId with the number of that class given (0: none).
int hctDwgReadAppIdOfClass(HctDwgFile* dwg, uint16_t plainClass, const HctHandle& entry, HctAppIdRecord* out,
                           uint8_t* xdataFlag);
// R13/R14 arrowhead block names are looked up in drawing's block records (name, then
// "_" and the name); without a drawing or a match the handle stays null.
int hctDwgReadDimStyle(HctDwgFile* dwg, HctDrawing* drawing, const HctHandle& entry,
                       HctDimStyleRecord* out, uint8_t* xdataFlag);
// A VP_ENT_HDR object (chain position left 0).
int hctDwgReadVpEntHdr(HctDwgFile* dwg, const HctHandle& entry, HctVpEntHdrRecord* out);

// Reads the common handle tail at the current bit reader: owner (relative to handle) into
// *owner, reactorCount absolute handles into a new blob (*reactors; null for none), the
// extension dictionary and the external-reference block handle (kept in the bit reader).
// 1; 0 when the data run out or the blob cannot be had (*reactors null).
int hctReadTableRecordHandles(const HctHandle& handle, HctHandle* owner, HctHandle* extensionDictionary,
                              int32_t reactorCount, HctBlob** reactors);

// --- The same records from the current bit reader ---------------------------------------
//
// Each decodes the fields and handles that follow a frame read by hctReadTableFrame
// (toolkit/dwg/table_frame.h) for a file of versionIndex (5 R13, 6 R14, 7 R2000). 1; 0
// when the data run out (blobs freed).

int hctDecodeLayer(int16_t versionIndex, const HctTableFrame& frame, HctLayerRecord* out);
int hctDecodeLinetype(int16_t versionIndex, const HctTableFrame& frame, HctLinetypeRecord* out);
int hctDecodeTextStyle(int16_t versionIndex, const HctTableFrame& frame, HctTextStyleRecord* out);
int hctDecodeView(int16_t versionIndex, const HctTableFrame& frame, HctViewRecord* out);
int hctDecodeUcs(int16_t versionIndex, const HctTableFrame& frame, HctUcsRecord* out);
int hctDecodeVport(int16_t versionIndex, const HctTableFrame& frame, HctVportRecord* out);
int hctDecodeAppId(const HctTableFrame& frame, HctAppIdRecord* out);
int hctDecodeDimStyle(int16_t versionIndex, HctDrawing* drawing, const HctTableFrame& frame,
                      HctDimStyleRecord* out);
int hctDecodeVpEntHdr(const HctTableFrame& frame, HctVpEntHdrRecord* out);

// --- Older layout ------------------------------------------------------------------------
//
// Each decodes one record of size bytes at bytes (read whole from the table). Flags bit 7
// marks the record absent (deleted 1, nothing more decoded). Handle fields are cleared;
// values that lie past the record's end read as 0. Returns 1; 0 for a record shorter than
// its flags and name.

// *linetypeIndex receives the layer's linetype table index.
int hctR12DecodeLayer(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctLayerRecord* out,
                      int16_t* linetypeIndex);
// Keeps at most kHctMaxDashes dashes and never more than the record holds.
int hctR12DecodeLinetype(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctLinetypeRecord* out);
int hctR12DecodeTextStyle(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctTextStyleRecord* out);
int hctR12DecodeView(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctViewRecord* out);
int hctR12DecodeUcs(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctUcsRecord* out);
int hctR12DecodeVport(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctVportRecord* out);
// The xref index is always present in application-id records.
int hctR12DecodeAppId(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctAppIdRecord* out);
// Arrowhead block names are looked up in drawing (may be null).
int hctR12DecodeDimStyle(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctDrawing* drawing,
                         HctDimStyleRecord* out);
// *entityOffset receives the offset of the block's entities within the block section.
int hctR12DecodeBlock(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctBlockRecord* out,
                      int32_t* entityOffset);
int hctR12DecodeVpEntHdr(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctVpEntHdrRecord* out);
