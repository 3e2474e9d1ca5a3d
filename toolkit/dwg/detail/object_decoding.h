// Decoding one non-graphical object of an R13, R14 or R2000 file (dictionaries, groups,
// multiline styles and the objects of the classes the toolkit knows) from the current bit
// reader into an HctObjectRecord (toolkit/core/object_records.h). Which object comes next
// is chosen by the object walk (object_walk.h).
#pragma once

#include <cstdint>

#include "toolkit/core/classes.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/object_records.h"
#include "toolkit/core/table_records.h"

struct HctBlob;
struct HctClassRecord;
struct HctStream;

// Class numbers 500 up to 500 + kHctObjectClassSpan - 1 are tracked per class: every number a
// class list can give.
inline constexpr uint32_t kHctObjectClassSpan = kHctClassNumberCount;

// What the object decoders need to know about the file and its class list.
struct HctObjectFileInfo {
  int16_t versionIndex = 7;   // 5 R13, 6 R14, 7 R2000
  HctClassNumbers classes{};  // the file's numbers of the known classes (0: absent)
  // 0 until a class record was noted: every class number then counts as declared and none
  // as an entity class.
  uint8_t classListKnown = 0;
  uint8_t declared[(kHctObjectClassSpan + 7) / 8] = {};       // class numbers the list declares
  uint8_t entityClasses[(kHctObjectClassSpan + 7) / 8] = {};  // ... of which are entity classes
};

// Takes one record of the file's class list into info: its known-class number, whether it
// is declared and whether it is an entity class.
void hctNoteObjectClass(HctObjectFileInfo* info, const HctClassRecord& record);

// 1 when type is the file's number of one of the 18 object classes decoded here (XRECORD,
// DIMASSOC, IDBUFFER, DICTIONARYVAR, IMAGEDEF_REACTOR, IMAGEDEF, LAYER_INDEX, OBJECT_PTR,
// RASTERVARIABLES, SORTENTSTABLE, SPATIAL_FILTER, SPATIAL_INDEX, ACDBDICTIONARYWDFLT,
// ACDBPLACEHOLDER, VBA_PROJECT, LAYOUT, PLOTSETTINGS, WIPEOUTVARIABLES); else 0.
int hctIsObjectClass(const HctObjectFileInfo& info, int32_t type);

// 1 when type is the file's number of OLE2FRAME, LWPOLYLINE, HATCH, IMAGE, WIPEOUT,
// ARCALIGNEDTEXT or RTEXT; else 0.
int hctIsEntityClass(const HctObjectFileInfo& info, int32_t type);

// The type code the objects pass gives a DWG object type, 0 for a type that is no object
// of the pass: 42 DICTIONARY 32, 73 MLINESTYLE 33, 72 GROUP 36, R2000 79 the XRECORD class
// number; 499 and class numbers unchanged. Skipped (0): the other fixed types below 498
// (entities, tables, controls), proxy entities (498), the entity classes, class numbers
// the class list marks as entities and numbers above 32,767 (no record type holds them).
int32_t hctObjectTypeCode(const HctObjectFileInfo& info, uint16_t dwgType);

// The object being read: set before hctDecodeObjectRecord.
struct HctObjectRead {
  HctHandle handle{};         // the object's own handle (base of relative references)
  uint16_t dwgType = 0;       // the type as the object start read it
  uint32_t handleStart = 0;   // bit position of the handle data from the data start
  uint32_t reactorCount = 0;  // as the object start read it
};

// Why an object was not decoded.
enum class HctObjectResult : uint8_t {
  kDecoded,       // the record is filled; its blobs belong to the caller
  kNotAnObject,   // hctObjectTypeCode gives 0 for the type
  kUnknownClass,  // a class number the class list does not declare
  kDamaged,       // the data ran out, a count or handle was refused, a DIMASSOC reference
                  // of another class, a SPATIAL_INDEX byte count beyond its data
};

// Decodes the object whose object start was just read (the bit reader is current and
// stands after the reactor count) into record (its header and the type's data, as
// hctObjectDataSizeByClasses sizes them, zeroed first; the bytes past them are not
// touched): type code, own handle, owner, reactors, extension dictionary and the type
// data. A proxy object (499) whose data are in DWG form and whose class id is an object
// class is decoded as that class.
// Objects of declared classes not decoded here become proxy objects (type 499, the class
// number in the record, data format 0) that keep their data bits and handle references.
// On any result other than kDecoded the record's blobs are freed.
HctObjectResult hctDecodeObjectRecord(const HctObjectFileInfo& info, const HctObjectRead& st,
                                      HctObjectRecord* record);

// Frees the blobs of a record decoded under info (layout chosen by its type).
void hctFreeDecodedObject(const HctObjectFileInfo& info, HctObjectRecord* record);

// The handle tail of an object: moves to the handle data (data read past them mark the
// reader damaged), then owner, the reactors (st.reactorCount handles into a new blob) and
// the extension dictionary, into the record's header.
void hctReadObjectHandles(const HctObjectRead& st, HctObjectRecord* record);

// The data bits between the read position and the handle data into a new blob (whole
// bytes, then the leftover bits from the most significant bit of one more byte down) and
// their count. 1 (no blob when no bits are left); 0 when the reader already stands past
// the handle data, or the bits cannot be copied (damage).
int hctReadRemainderBits(const HctObjectRead& st, HctBlob** blob, int32_t* bitCount);

// The handle references left in the handle data, 9 bytes each (the handle, then its
// reference kind) into a new blob, with their count. Stops at the end of the data or at a
// reference that cannot be read (the padding of the last byte); nothing: no blob, 0.
void hctReadRemainderHandles(HctBlob** blob, int32_t* count);

// A multiline style's flags as the file stores them, in the record's (DXF) numbering:
// 0x10 and 0x100 kept; 0x01 and 0x02, 0x20 and 0x40, 0x200 and 0x400 swapped; others
// dropped.
int16_t hctMlineStyleFlagsFromDwg(int16_t fileFlags);

// The plot-settings part of PLOTSETTINGS and LAYOUT objects.
void hctReadPlotSettings(HctPlotSettingsData* out);

// Solid-model text held in the data blob of an "ADPART" proxy entity: a bit cursor over
// the blob; a first bit 1 means no text; else 11 bits are skipped and blocks follow, each
// a bit-long length and that many bytes (a length of prefix 11 or of 0 ends the text, a
// negative one is passed over), every byte from 33 to 126 replaced by 159 minus itself,
// appended to text. The number of bytes appended; reading past the blob ends it.
int32_t hctReadSolidText(HctBlob* data, HctStream* text);
