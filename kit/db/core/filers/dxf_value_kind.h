// The kind of value a DXF group code (or one of the kit's value-type codes 5000-5023) carries:
// how a result buffer stores it and which filer reader and writer move it.
#pragma once

#include <cstdint>

enum QvDxfValueKind : std::uint8_t {
  kQvDxfNoValue = 0,
  kQvDxfName = 1,  // symbol-table name
  kQvDxfText = 2,
  kQvDxfBool = 3,
  kQvDxfInt8 = 4,
  kQvDxfInt16 = 5,
  kQvDxfInt32 = 6,
  kQvDxfReal = 7,
  kQvDxfAngle = 8,  // radians in memory, degrees in files
  kQvDxfPoint = 9,
  kQvDxfBinaryChunk = 10,
  kQvDxfLayerName = 11,  // the layer of extended data
  kQvDxfHandleText = 12,
  kQvDxfReference = 13,  // object reference without a reference kind
  kQvDxfSoftPointer = 14,
  kQvDxfHardPointer = 15,
  kQvDxfSoftOwner = 16,
  kQvDxfHardOwner = 17,
  kQvDxfInt64 = 18,
};

// The kit's value-type codes that are stored by code rather than by value kind (an object's
// id, none, an id, a selection set, a colour, a nested list), and the real and 32-bit value a
// variable's range limits are given in. An in-memory filer's extended data ends with a buffer
// of the object's-id code.
inline constexpr int kQvResBufEntityId = -1;
inline constexpr int kQvResBufNone = 5000;
inline constexpr int kQvResBufReal = 5001;
inline constexpr int kQvResBufObjectId = 5006;
inline constexpr int kQvResBufSelectionSet = 5007;
inline constexpr int kQvResBufInt32 = 5010;
inline constexpr int kQvResBufColor = 5011;
inline constexpr int kQvResBufNested = 5023;

// The value kind of a code; codes without one (outside -6 to 479, 1000 to 1071 and 5000 to
// 5020 among them) answer 0.
QvDxfValueKind qvDxfValueKind(int code);

// Texts of kinds 1, 2, 11 and 12.
inline bool qvIsTextKind(QvDxfValueKind kind) {
  return kind == kQvDxfName || kind == kQvDxfText || kind == kQvDxfLayerName ||
         kind == kQvDxfHandleText;
}
// Object references, kinds 13 to 17.
inline bool qvIsReferenceKind(QvDxfValueKind kind) {
  return kind >= kQvDxfReference && kind <= kQvDxfHardOwner;
}
