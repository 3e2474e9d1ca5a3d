// Entity fields declared once. Each fixed entity kind whose fields are plain values has a
// row list HCT_<KIND>_FIELDS(F), one row per field in the order the record keeps them:
//   F(member, C type, kind, DXF group code or -1, DXF default, new-entity default, dump)
// entity_records.h makes the record structures from the rows (the packing copies them as
// bytes, so order and types are the layout); entity_field_table.h makes from them the
// field tables the DXF reader's group map and the dump walk, and the two default setters.
//
// kind (HctFieldKind) says how a DXF reader stores the field's groups and how the dump
// prints it:
//   real, angle (degrees in DXF, radians kept), int16, byte (low byte of a 16-bit group),
//   text (cut to the field), point (groups code, code+10, code+20; a 38 elevation sets its
//   z), vector (a point the elevation leaves alone), point2 (code, code+10), corners (four
//   points at code to code+3, each taking the elevation), blockRef and styleRef (a handle
//   the reader finds from a name under that code; the dump prints the record's name), and
//   none (not read through the map; the code is -1).
// DXF default: the value a DXF entity starts from before its groups are read. New-entity
// default: the value hctInitNewEntity gives. Both are set on zeroed data; {} is zero.
// dump (HctFieldDump): show (printed under its code), hide, or truth (printed as 0 or 1).
//
// What the rows do not say, and the code does itself: names read into the DXF state (a
// shape's name, an insert's block, a text's style) and resolved after reading, new-entity
// handles taken from the drawing (the first text style), the checks after reading (a
// negative radius stored as 0, scales near zero stored as 1), and a text's alignment
// point, which the dump prints only when the text is aligned. Kinds with counted blobs,
// specially decoded flags or nested parts keep hand-written code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numbers>

#include "toolkit/core/geometry.h"

// How a field is held in DXF groups and printed by the dump.
enum class HctFieldKind : uint8_t { real, angle, int16, byte, text, point, vector, point2, corners, blockRef, styleRef, none };

// How the dump prints a field.
enum class HctFieldDump : uint8_t { show, hide, truth };

// A text field of N bytes (the text and its NUL), and four corner points.
template <size_t N>
using HctFieldText = char[N];
using HctCorners = HctPoint3d[4];

// Default values the rows name.
inline constexpr double kHctTwoPi = 2.0 * std::numbers::pi;
inline constexpr HctPoint3d kHctXAxis{1.0, 0.0, 0.0};
inline constexpr HctPoint3d kHctUnitSquareCorners[4] = {{0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}};

// LINE (1) and 3DLINE (21).
#define HCT_LINE_FIELDS(F)                       \
  F(start, HctPoint3d, point, 10, {}, {}, show) \
  F(end, HctPoint3d, point, 11, {}, {}, show)

// POINT (2).
#define HCT_POINT_FIELDS(F)                         \
  F(position, HctPoint3d, point, 10, {}, {}, show) \
  F(xAxisAngle, double, angle, 50, 0.0, 0.0, hide)

// CIRCLE (3).
#define HCT_CIRCLE_FIELDS(F)                      \
  F(center, HctPoint3d, point, 10, {}, {}, show) \
  F(radius, double, real, 40, 0.0, 1.0, show)

// SHAPE (4). The style is the text-style record of the shape file.
#define HCT_SHAPE_FIELDS(F)                           \
  F(insertion, HctPoint3d, point, 10, {}, {}, show)  \
  F(size, double, real, 40, 0.0, 1.0, show)          \
  F(shapeNumber, uint8_t, none, -1, 0, 0, hide)      \
  F(rotation, double, angle, 50, 0.0, 0.0, show)     \
  F(widthFactor, double, real, 41, 1.0, 1.0, hide)   \
  F(obliqueAngle, double, angle, 51, 0.0, 0.0, hide) \
  F(style, HctHandle, none, -1, {}, {}, hide)

// ELLIPSE (5). The major axis is its end point relative to the centre; the ratio is minor
// to major.
#define HCT_ELLIPSE_FIELDS(F)                           \
  F(center, HctPoint3d, point, 10, {}, {}, show)       \
  F(majorAxis, HctPoint3d, vector, 11, {}, {}, show)   \
  F(ratio, double, real, 40, 0.0, 1.0, show)           \
  F(startParameter, double, real, 41, 0.0, 0.0, show) \
  F(endParameter, double, real, 42, 0.0, kHctTwoPi, show)

// TEXT (7). The insertion's z is the elevation.
#define HCT_TEXT_FIELDS(F)                                    \
  F(insertion, HctPoint3d, point, 10, {}, {}, show)          \
  F(height, double, real, 40, 0.0, 1.0, show)                \
  F(rotation, double, angle, 50, 0.0, 0.0, show)             \
  F(widthFactor, double, real, 41, 1.0, 1.0, show)           \
  F(obliqueAngle, double, angle, 51, 0.0, 0.0, show)         \
  F(generationFlags, uint8_t, byte, 71, 0, 0, hide)          \
  F(horizontalAlignment, uint8_t, byte, 72, 0, 0, show)      \
  F(verticalAlignment, uint8_t, byte, 73, 0, 0, show)        \
  F(alignment, HctPoint2d, point2, 11, {}, {}, hide)         \
  F(style, HctHandle, styleRef, 7, {}, {}, show)             \
  F(text, HctFieldText<kHctTextCapacity>, text, 1, {}, {}, show)

// ARC (8).
#define HCT_ARC_FIELDS(F)                           \
  F(center, HctPoint3d, point, 10, {}, {}, show)   \
  F(radius, double, real, 40, 0.0, 1.0, show)      \
  F(startAngle, double, angle, 50, 0.0, 0.0, show) \
  F(endAngle, double, angle, 51, 0.0, kHctTwoPi, show)

// TRACE (9) and SOLID (11): corners in file order.
#define HCT_TRACE_FIELDS(F)                                             \
  F(corners, HctCorners, corners, 10, {}, kHctUnitSquareCorners, show) \
  F(elevation, double, none, -1, 0.0, 0.0, hide)

// INSERT (14). hasAttributes is nonzero when ATTRIBs and a SEQEND follow; block is the
// block record.
#define HCT_INSERT_FIELDS(F)                              \
  F(hasAttributes, int16_t, int16, 66, 0, 0, truth)      \
  F(insertion, HctPoint3d, point, 10, {}, {}, show)      \
  F(xScale, double, real, 41, 1.0, 1.0, show)            \
  F(yScale, double, real, 42, 1.0, 1.0, show)            \
  F(zScale, double, real, 43, 1.0, 1.0, show)            \
  F(rotation, double, angle, 50, 0.0, 0.0, show)         \
  F(rowSpacing, double, real, 45, 0.0, 0.0, show)        \
  F(columnSpacing, double, real, 44, 0.0, 0.0, show)     \
  F(rowCount, int16_t, int16, 71, 1, 1, show)            \
  F(columnCount, int16_t, int16, 70, 1, 1, show)         \
  F(block, HctHandle, blockRef, 2, {}, {}, show)

// 3DFACE (22). Invisible edges: 0x01 to 0x08 for the first to fourth edge.
#define HCT_3DFACE_FIELDS(F)                          \
  F(corners, HctCorners, corners, 10, {}, {}, show) \
  F(invisibleEdges, int16_t, int16, 70, 0, 0, show)

// RAY (26) and XLINE (27).
#define HCT_RAY_FIELDS(F)                       \
  F(base, HctPoint3d, point, 10, {}, {}, show) \
  F(direction, HctPoint3d, vector, 11, {}, kHctXAxis, show)

// The entity types with row lists: type code, member of HctEntityData, rows.
#define HCT_ROW_ENTITIES(E)                         \
  E(kHctEntLine, line, HCT_LINE_FIELDS)             \
  E(kHctEnt3dLine, line, HCT_LINE_FIELDS)           \
  E(kHctEntPoint, point, HCT_POINT_FIELDS)          \
  E(kHctEntCircle, circle, HCT_CIRCLE_FIELDS)       \
  E(kHctEntShape, shape, HCT_SHAPE_FIELDS)          \
  E(kHctEntEllipse, ellipse, HCT_ELLIPSE_FIELDS)    \
  E(kHctEntText, text, HCT_TEXT_FIELDS)             \
  E(kHctEntArc, arc, HCT_ARC_FIELDS)                \
  E(kHctEntTrace, trace, HCT_TRACE_FIELDS)          \
  E(kHctEntSolid, trace, HCT_TRACE_FIELDS)          \
  E(kHctEntInsert, insert, HCT_INSERT_FIELDS)       \
  E(kHctEnt3dFace, face3d, HCT_3DFACE_FIELDS)       \
  E(kHctEntRay, ray, HCT_RAY_FIELDS)                \
  E(kHctEntXLine, ray, HCT_RAY_FIELDS)

// A record member from a row.
#define HCT_FIELD_MEMBER(member, type, kind, code, dxfDefault, newDefault, dump) type member;
