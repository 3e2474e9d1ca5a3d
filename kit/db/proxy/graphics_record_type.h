// The record types of a graphics stream, numbered as the stream holds them. Numbers left out
// (0, 15, 17, 21, 37 and everything past 38) stand for nothing: readers pass over such records
// by their size.
#pragma once

#include <cstdint>

enum class QvGrRecordType : std::int32_t {
  Extents = 1,
  Circle = 2,
  CircleThreePoints = 3,
  CircularArc = 4,
  ArcThreePoints = 5,
  Polyline = 6,
  Polygon = 7,
  Mesh = 8,
  Shell = 9,
  Text = 10,
  TextWithStyle = 11,
  Xline = 12,
  Ray = 13,
  Color = 14,
  Layer = 16,
  Linetype = 18,
  SelectionMarker = 19,
  FillType = 20,
  TrueColor = 22,
  Lineweight = 23,
  LinetypeScale = 24,
  Thickness = 25,
  PlotStyleName = 26,
  PushClipBoundary = 27,
  PopClipBoundary = 28,
  PushModelTransform = 29,
  PushModelTransformByNormal = 30,
  PopModelTransform = 31,
  PolylineWithNormal = 32,
  LwPolyline = 33,
  Material = 34,
  MaterialMapping = 35,
  UnicodeText = 36,
  UnicodeTextWithStyle = 38,
};

// One past the highest record type that stands for something.
inline constexpr std::int32_t kQvGrRecordTypeEnd = 39;
