// The class-numbered entities the DXF entity reader decodes besides LWPOLYLINE: HATCH,
// IMAGE, WIPEOUT, OLE2FRAME, RTEXT and ARCALIGNEDTEXT. Each parses its own groups (after the common ones).
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"

struct HctDrawing;
struct HctDxfState;
struct HctEntityHeader;
union HctEntityData;

// The decoded class of an entity type.
enum class HctDxfEntityClass : uint8_t { none, hatch, image, wipeout, ole2Frame, rtext, arcAlignedText };

// The decoded class whose number in the drawing is type; none for other types.
HctDxfEntityClass hctDxfEntityClassOf(const HctDrawing* drawing, uint16_t type);

// The type of a class-numbered entity of that DXF name that this reader decodes (the
// drawing's class number of HATCH, IMAGE, WIPEOUT, OLE2FRAME, RTEXT, ARCALIGNEDTEXT, compared without regard to
// case); 0 for any other name.
uint16_t hctDxfDecodedClassType(const HctDrawing* drawing, const char* name);

// One piece of an MPOLYGON's outline: a polyline (its vertices in HctDxfOutline::vertices from
// first on), or an elliptic or spline edge (the first of HctDxfOutline's ellipses or splines).
struct HctDxfOutlinePiece {
  enum class Kind : uint8_t { closedPolyline, openPolyline, ellipse, spline };
  Kind kind;
  size_t first;
  size_t count;  // a polyline's vertices
};

// A spline edge of the outline: its degree and flags (kHctSpline*), end tangents and counts
// as the SPLINE record holds them, its knots from firstKnot in HctDxfOutline::knots and its
// control points (z the weight) then fit points from firstPoint in HctDxfOutline::points.
struct HctDxfOutlineSpline {
  int16_t degree;
  uint8_t flags;
  uint16_t knotCount, controlCount, fitCount;
  HctPoint2d startTangent, endTangent;
  size_t firstKnot, firstPoint;
};

// An elliptic edge of the outline as the hatch draws it: counter-clockwise from start to end.
struct HctDxfOutlineEllipse {
  HctPoint2d centre, majorAxis;
  double ratio, start, end;
};

// The outline of an MPOLYGON's whole loops, in the plane of its hatch, kept compactly. A loop
// of lines and circular arcs (or a polyline loop) is one closed polyline; a loop with elliptic
// or spline edges is each of them and the runs of lines and arcs between them as open
// polylines. A polyline's vertices hold x, y and, in z, the bulge of the edge each begins.
struct HctDxfOutline {
  std::vector<HctDxfOutlinePiece> pieces;
  std::vector<HctPoint3d> vertices;
  std::vector<HctDxfOutlineEllipse> ellipses;
  std::vector<HctDxfOutlineSpline> splines;
  std::vector<double> knots;
  std::vector<HctPoint3d> points;
};

// What a class entity collects before its blobs are made.
struct HctDxfClassCollector {
  std::vector<uint8_t> paths;  // HATCH boundary paths, complete ones only
  int32_t pathCount = 0;
  // A HATCH path begun (its 92) that its groups do not hold whole (a count of vertices past
  // them, a negative count, an edge cut short), or the paths a negative count of paths puts
  // before: left out with what they swallowed, told. A count of paths past the
  // paths present ends them, a count of edges past a path's edges ends its edges: the HATCH
  // holds fewer than it says (fewerPaths, fewerEdges), told.
  bool pathDamaged = false;
  // A HATCH pattern's count of definition lines (78) or of a line's dashes (79) below 0: the
  // pattern, which is all a pattern hatch draws, is damaged; the hatch is left out, told.
  bool patternDamaged = false;
  bool fewerPaths = false;
  bool fewerEdges = false;
  // The loops of an MPOLYGON: a polyline loop gives its closed flag before or after its
  // has-bulges flag, and no loop ends with a count of boundary objects. Each whole loop is
  // also kept in its outline, and where each of its points (2D, an offset moves) lies in paths.
  bool mpolygon = false;
  HctDxfOutline outline;
  std::vector<size_t> pointPlaces;
  std::vector<uint8_t> definitionLines;
  uint16_t definitionLineCount = 0;
  std::vector<HctHandle> boundaryObjects;
  std::vector<double> seedPoints;
  int32_t seedPointCount = 0;
  std::vector<double> clipVertices;  // IMAGE and WIPEOUT polygon clips
  std::vector<uint8_t> chunks;       // 310 groups: graphics, or data (OLE2FRAME)
  // A HATCH's gradient (450 not 0) and its first colour: the first 63 (colour index) and
  // the first 421 that is a number (true colour), -1 while none was read.
  bool gradient = false;
  int16_t gradientIndex = -1;
  int64_t gradientRgb = -1;

  // Whether the gradient names its first colour: a colour index that is a colour (1 to 255)
  // or a true colour. A gradient that names none is filled in the hatch's own colour.
  bool gradientNamesColour() const { return (gradientIndex >= 1 && gradientIndex <= 255) || gradientRgb >= 0; }
};

// The class's defaults over zeroed data.
void hctDxfClassDefaults(HctDxfEntityClass kind, HctEntityData* data);

// Takes the reader's current group (not a common one) for the class. True when it read on
// (the reader's current group is the next one to look at).
bool hctDxfClassGroup(HctDxfState* state, HctDxfEntityClass kind, HctEntityData* data, HctDxfClassCollector* c);

// Moves every point of the collected paths (polyline vertices, line ends, arc and ellipse
// centres, spline control points) by offset.
void hctDxfShiftPaths(HctDxfClassCollector* c, HctPoint2d offset);

// Makes the class's blobs from what was collected. A gradient HATCH takes its first gradient
// colour as its colour (its colour index, else the palette entry nearest its true colour),
// as the hatch is stored in files that know no gradients. False on memory shortage (the
// caller frees what was made).
bool hctDxfClassFinish(HctDxfEntityClass kind, HctEntityHeader* header, HctEntityData* data,
                       const HctDxfClassCollector& c);
