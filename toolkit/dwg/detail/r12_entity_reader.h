// Decoding one entity record of the older DWG layout ("AC1002" to "AC1009"): the record
// head, its extended data, the common fields its flags announce and the type fields its
// options word announces, into an HctEntityHeader and an HctEntityData. Table references
// stay table indexes (HctR12EntityRefs) for the caller to resolve; nothing is allocated.
#pragma once

#include <cstdint>

union HctEntityData;
struct HctEntityHeader;

// Bytes of a record head: type, flags, length, then the layer index and options word (a
// JUMP has its 32-bit address in their place).
inline constexpr uint32_t kHctR12RecordHead = 8;
// The linetype index codes of an entity that follows its layer or its block.
inline constexpr int16_t kHctR12LinetypeByLayer = 32767;
inline constexpr int16_t kHctR12LinetypeByBlock = 32766;

// What an entity record names by table index, and where its raw parts lie.
struct HctR12EntityRefs {
  int16_t layer = 0;
  int16_t linetype = kHctR12LinetypeByLayer;
  int16_t textStyle = -1;  // TEXT, ATTDEF, ATTRIB, SHAPE; -1 for other types
  int16_t block = -1;      // INSERT, DIMENSION
  int16_t dimStyle = -1;   // DIMENSION with options bit 15
  double elevation = 0.0;
  uint8_t erased = 0;              // type byte bit 7
  const uint8_t* xdata = nullptr;  // the record's extended data (inside the record), or null
  uint16_t xdataSize = 0;
  uint32_t trailing = 0;  // record bytes left after the type fields (the CRC of "AC1009")
};

// What a POLYLINE or an INSERT with attributes leaves for the records of its sequence.
struct HctR12Sequence {
  enum Kind : uint8_t { kNone, kInsertWithAttributes, kPolyline };
  Kind open = kNone;
  double startWidth = 0.0;  // the polyline's default widths, for vertices without their own
  double endWidth = 0.0;
};

enum class HctR12Decoded : uint8_t {
  kEntity,       // both records filled
  kUnknownType,  // a type without decoder (JUMP included): only the head was read
  kDamaged,      // a field runs past the record, or a text is longer than its field
};

// Decodes the record of size bytes at record (its stored length must equal size and be at
// least kHctR12RecordHead) of a file of versionIndex 0 to 4. sequence carries the state
// between the records of a POLYLINE or INSERT sequence and is updated. A 3DLINE is
// delivered as a LINE; 3DLINE, 3DFACE and DIMENSION of version index 0 and VIEWPORT below
// index 4 are delivered with no type field read.
HctR12Decoded hctDecodeR12Entity(const uint8_t* record, uint32_t size, int16_t versionIndex,
                                 HctR12Sequence* sequence, HctR12EntityRefs* refs, HctEntityHeader* header,
                                 HctEntityData* data);
