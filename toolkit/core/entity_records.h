// Entity records: the type codes, the common entity header and the type-specific entity
// data, in the one form every reader leaves and the renderer reads. Records are plain
// structures; the packing into a drawing's lists copies each layout's fixed part as bytes,
// so field order and widths matter. Angles are radians; texts are NUL-terminated in fixed
// fields; blob fields point to an HctBlob whose contents are little-endian values written
// one after another (null when there is no data).
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/blob.h"
#include "toolkit/core/entity_field_rows.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/text_capacities.h"

// --- Type codes ------------------------------------------------------------------------

// Entity type codes. 1 to 35 follow the R12 entity kinds (5, 6 and 10 reused for kinds R12
// lacks; 18 is never stored); 498 is a proxy entity; other values from 500 up are class
// numbers of the drawing (ask the drawing's class-number getters).
enum HctEntityType : uint16_t {
  kHctEntLine = 1,
  kHctEntPoint = 2,
  kHctEntCircle = 3,
  kHctEntShape = 4,
  kHctEntEllipse = 5,
  kHctEntSpline = 6,
  kHctEntText = 7,
  kHctEntArc = 8,
  kHctEntTrace = 9,
  kHctEntRegion = 10,
  kHctEntSolid = 11,
  kHctEntBlock = 12,
  kHctEntEndBlk = 13,
  kHctEntInsert = 14,
  kHctEntAttdef = 15,
  kHctEntAttrib = 16,
  kHctEntSeqEnd = 17,
  kHctEntJump = 18,  // R12 in-file jump; never stored
  kHctEntPolyline = 19,
  kHctEntVertex = 20,
  kHctEnt3dLine = 21,
  kHctEnt3dFace = 22,
  kHctEntDimension = 23,
  kHctEntViewport = 24,
  kHctEnt3dSolid = 25,
  kHctEntRay = 26,
  kHctEntXLine = 27,
  kHctEntMText = 28,
  kHctEntLeader = 29,
  kHctEntTolerance = 30,
  kHctEntMLine = 31,
  kHctEntBody = 35,
  kHctEntProxy = 498,
};

// Highest fixed entity type code.
inline constexpr int kHctLastFixedEntityType = 35;

// The DXF name of a fixed type code (1 to 35); "" for 18, 32 to 34 and codes outside 1..35.
const char* hctEntityDxfName(int type);

// The fixed type code whose DXF name is name (exact, upper case); 0 when there is none.
int hctEntityTypeFromDxfName(const char* name);

// The entity type code an R13 to R2000 DWG object type becomes; 0 for object types that are
// not fixed entities (class-numbered entities, objects, tables).
int hctEntityTypeFromDwgObjectType(int dwgObjectType);

// --- Common header ---------------------------------------------------------------------

// HctEntityHeader flag bits.
inline constexpr uint8_t kHctEntFlagPaperSpace = 0x01;
inline constexpr uint8_t kHctEntFlagExtruded = 0x02;  // extrusion is not exactly (0, 0, 1)
inline constexpr uint8_t kHctEntFlagInvisible = 0x04;
inline constexpr uint8_t kHctEntFlagPlotStyleDefault = 0x20;  // plot style: dictionary default
inline constexpr uint8_t kHctEntFlagPlotStyleByLayer = 0x40;  // plot style BYLAYER

// Colour indexes and line weights with a special meaning.
inline constexpr int16_t kHctColourByLayer = 256;
inline constexpr int16_t kHctColourByBlock = 0;
inline constexpr int16_t kHctLineWeightByLayer = -1;
inline constexpr int16_t kHctLineWeightByBlock = -2;
inline constexpr int16_t kHctLineWeightDefault = -3;

// The fields every entity carries, in this order.
struct HctEntityHeader {
  uint16_t type;                  // HctEntityType or a class number
  HctHandle handle;
  HctHandle layer;                // layer record
  HctHandle linetype;             // linetype record (BYLAYER / BYBLOCK records for those)
  HctHandle extensionDictionary;  // or null
  double thickness;               // default 0
  int16_t colour;                 // 256 BYLAYER (default), 0 BYBLOCK, 1..255
  HctPoint3d extrusion;           // default (0, 0, 1)
  double linetypeScale;           // default 1.0
  uint8_t flags;                  // kHctEntFlag*
  int16_t lineWeight;             // 0..211 hundredths of a mm, or -1, -2, -3
  int32_t xdataSize;              // bytes of extended data
  HctBlob* xdata;                 // HctXdataItem items, or null
  int32_t reactorCount;
  HctBlob* reactors;              // reactorCount handles, or null
  uint8_t reserved[8];            // zero
  HctHandle plotStyle;            // plot-style entry when neither 0x20 nor 0x40 is set
};

// Sets kHctEntFlagExtruded from the extrusion exactly as every reader does after reading
// an entity (x != 0 or y != 0 or z != 1), and clears it otherwise.
void hctUpdateExtrusionFlag(HctEntityHeader* header);


// --- Fixed entity layouts ----------------------------------------------------------------
// The layouts with row lists take their fields from entity_field_rows.h, where each field's
// comment is; the sizes are checked so that a changed row cannot move a packed layout.

// LINE (1) and 3DLINE (21).
struct HctLineData {
  HCT_LINE_FIELDS(HCT_FIELD_MEMBER)
};
static_assert(sizeof(HctLineData) == 48);

// POINT (2).
struct HctPointData {
  HCT_POINT_FIELDS(HCT_FIELD_MEMBER)
};
static_assert(sizeof(HctPointData) == 32);

// CIRCLE (3). The radius is never negative (a negative file value is stored as 0).
struct HctCircleData {
  HCT_CIRCLE_FIELDS(HCT_FIELD_MEMBER)
};
static_assert(sizeof(HctCircleData) == 32);

// SHAPE (4).
struct HctShapeData {
  HCT_SHAPE_FIELDS(HCT_FIELD_MEMBER)
};
static_assert(sizeof(HctShapeData) == 72);

// ELLIPSE (5). The end parameter is never below the start parameter.
struct HctEllipseData {
  HCT_ELLIPSE_FIELDS(HCT_FIELD_MEMBER)
};
static_assert(sizeof(HctEllipseData) == 72);

// SPLINE flags.
inline constexpr uint8_t kHctSplineClosed = 0x01;
inline constexpr uint8_t kHctSplinePeriodic = 0x02;
inline constexpr uint8_t kHctSplineRational = 0x04;
inline constexpr uint8_t kHctSplinePlanar = 0x08;
inline constexpr uint8_t kHctSplineLinear = 0x10;

// SPLINE (6). data: knotCount reals; controlCount points (3 reals, then a weight each when
// rational); fitCount points (3 reals).
struct HctSplineData {
  int16_t degree;
  uint8_t flags;  // kHctSpline*
  uint16_t knotCount;
  uint16_t controlCount;
  uint16_t fitCount;
  double knotTolerance;
  double controlTolerance;
  double fitTolerance;
  HctPoint3d startTangent;
  HctPoint3d endTangent;
  HctBlob* data;
};

// TEXT (7).
struct HctTextData {
  HCT_TEXT_FIELDS(HCT_FIELD_MEMBER)
};
static_assert(sizeof(HctTextData) == 2136);

// ARC (8). Radius never negative; end angle never below the start angle.
struct HctArcData {
  HCT_ARC_FIELDS(HCT_FIELD_MEMBER)
};
static_assert(sizeof(HctArcData) == 48);

// TRACE (9) and SOLID (11): corners in file order (z of each the elevation).
struct HctTraceData {
  HCT_TRACE_FIELDS(HCT_FIELD_MEMBER)
};
static_assert(sizeof(HctTraceData) == 104);

// REGION (10), 3DSOLID (25) and BODY (35). remainder: one byte (1 when solid-model text was
// read), a 32-bit bit count, then those bits (whole bytes, then the leftover bits from the
// most significant bit down).
struct HctSolidModelData {
  double zero[3];
  HctBlob* satText;    // the entity's SAT text, or null
  HctBlob* remainder;
  uint8_t one;         // 1
};

// BLOCK (12).
struct HctBlockData {
  HctPoint3d basePoint;
  char name[kHctNameCapacity];
  char xrefPath[kHctNameCapacity];
};

// INSERT (14). Scales are never within 1e-12 of zero (stored as 1.0); counts at least 1.
struct HctInsertData {
  HCT_INSERT_FIELDS(HCT_FIELD_MEMBER)
};
static_assert(sizeof(HctInsertData) == 96);

// The fields ATTDEF and ATTRIB share, up to the text-style handle.
struct HctAttributeBase {
  HctPoint3d insertion;  // z is the elevation
  uint8_t attributeFlags;
  int16_t fieldLength;
  double height;
  double rotation;
  double widthFactor;  // default 1.0
  double obliqueAngle;
  uint8_t generationFlags;
  uint8_t horizontalAlignment;
  uint8_t verticalAlignment;
  HctPoint2d alignment;
  HctHandle style;
  HctBlob* multiline;  // the multiline text a later release embeds (attribute_mtext.h), or null
  HctHandle definition;  // an ATTRIB that is a multileader's block label: the ATTDEF (of the
                         // block of the INSERT it follows) it is drawn by, keeping only its
                         // value; none for the attributes of files
};

// ATTDEF (15).
struct HctAttdefData {
  HctAttributeBase base;
  char prompt[kHctAttdefTextCapacity];
  char tag[kHctAttdefTextCapacity];
  char defaultValue[kHctAttdefTextCapacity];
};

// ATTRIB (16).
struct HctAttribData {
  HctAttributeBase base;
  char tag[kHctAttribTagCapacity];
  char value[kHctAttribValueCapacity];
};

// POLYLINE flags (DXF group 70) that the readers set themselves.
inline constexpr int16_t kHctPolyline3dCurve = 0x04;
inline constexpr int16_t kHctPolyline3d = 0x08;
inline constexpr int16_t kHctPolylinePolyface = 0x40;

// POLYLINE (19).
struct HctPolylineData {
  double elevation;
  double defaultStartWidth;
  double defaultEndWidth;
  int16_t curveType;     // 0 none, 5 quadratic, 6 cubic B-spline
  int16_t mDensity;
  int16_t nDensity;
  int16_t mVertexCount;  // polyface mesh: vertex count
  int16_t nVertexCount;  // polyface mesh: face count
  int16_t flags;         // DXF group 70
};

// VERTEX flag of a polyface face record (no position).
inline constexpr int16_t kHctVertexFaceRecord = 0x80;

// VERTEX (20).
struct HctVertexData {
  HctPoint3d position;  // 2D polyline vertex: z is the polyline's elevation
  int16_t flags;        // DXF group 70
  double startWidth;
  double endWidth;
  int16_t startWidthGiven;  // 0 when equal to the polyline's default
  int16_t endWidthGiven;
  double bulge;
  double tangentDirection;
  int16_t faceIndexCount;  // non-zero indices
  int16_t faceIndices[4];
};

// 3DFACE (22).
struct Hct3dFaceData {
  HCT_3DFACE_FIELDS(HCT_FIELD_MEMBER)
};
static_assert(sizeof(Hct3dFaceData) == 104);

// DIMENSION type bits besides the kind in the low bits.
inline constexpr uint8_t kHctDimensionOrdinateX = 0x40;
inline constexpr uint8_t kHctDimensionUserTextPosition = 0x80;

// DIMENSION (23).
struct HctDimensionData {
  int16_t point12Given;  // 1 when point 12 or the elevation is not zero
  HctPoint3d point12;    // z is the elevation
  uint8_t dimensionType; // low bits: 0 linear .. 6 ordinate, plus the bits above
  HctPoint2d point16;    // arc point of an angular dimension from two lines
  HctPoint3d point13;
  HctPoint3d point14;
  HctPoint3d point15;
  double leaderLength;
  double dimensionLineRotation;
  double textRotation;
  double extensionLineRotation;  // oblique angle
  HctPoint3d textMiddle;         // x, y and the elevation
  HctPoint3d point10;            // definition point
  double horizontalDirection;
  int16_t attachmentPoint;   // default 5
  int16_t lineSpacingStyle;  // default 1
  double lineSpacingFactor;  // default 5/3
  double actualMeasurement;
  HctHandle block;     // anonymous block showing the dimension
  HctHandle dimStyle;
  double insertionRotation;
  char userText[kHctDimensionTextCapacity];
};

// VIEWPORT status flag: the viewport is off and is not drawn.
inline constexpr int32_t kHctViewportOff = 0x20000;

// VIEWPORT (24); defaults are those of a new viewport record.
struct HctViewportData {
  HctBlob* frozenLayers;  // handles of existing layers
  int32_t frozenLayerCount;
  int16_t on;             // 1 in a new record
  int16_t chainPosition;  // 0 in a new record
  HctPoint3d center;
  double width;
  double height;
  int16_t number;     // viewport number
  int16_t absent;
  int16_t xrefIndex;  // -1 in a new record
  HctHandle vpEntHeader;  // viewport-entity header record
  HctHandle clipBoundary;
  int32_t statusFlags;  // default 0x8020
  int16_t renderMode;
  char plotStyleSheet[kHctNameCapacity];
  int16_t ucsPerViewport;
  int16_t ucsAtOrigin;  // default 1
  HctPoint3d ucsOrigin;
  HctPoint3d ucsXAxis;  // default (1, 0, 0)
  HctPoint3d ucsYAxis;  // default (0, 1, 0)
  int16_t ucsOrthoType;
  double ucsElevation;
  HctHandle namedUcs;
  HctHandle baseUcs;
  HctPoint3d viewTarget;
  HctPoint3d viewDirection;
  double twistAngle;
  double viewHeight;
  HctPoint2d viewCenter;
  double lensLength;  // default 50.0
  double frontClip;
  double backClip;
  int16_t circleZoom;      // default 100
  HctPoint2d snapSpacing;  // default (0.5, 0.5)
  HctPoint2d gridSpacing;  // default (0.5, 0.5)
  double snapAngle;
  HctPoint2d snapBase;
  HctHandle viewportEntity;  // R13 and R14 files
  int16_t drawn;             // renderer flag, 0 whenever unpacked
};

// RAY (26) and XLINE (27).
struct HctRayData {
  HCT_RAY_FIELDS(HCT_FIELD_MEMBER)
};
static_assert(sizeof(HctRayData) == 48);

// The columns a newer program lays an MTEXT out in: type 0 none, 1 static (count columns,
// each of the defined height), 2 dynamic (as many as the text needs: each of the defined height
// with autoHeight, else of its own height in heights). Each column is width wide, the next
// one gutter to the right of it. Heights past kHctMTextColumnHeightsMax are not kept.
inline constexpr size_t kHctMTextColumnHeightsMax = 16;
struct HctMTextColumns {
  uint8_t type;
  bool autoHeight;
  bool flowReversed;
  int16_t count;
  uint16_t heightCount;  // of heights
  double width;
  double gutter;
  double definedHeight;
  double heights[kHctMTextColumnHeightsMax];
};
// MTEXT background flag: a frame around the block, as far from it as a filled box of the
// background scale would reach, (backgroundScale - 1) x the text height, as a multileader's
// framed text has (no file's MTEXT sets it).
inline constexpr uint8_t kHctMTextFramed = 0x04;

// What a multileader draws about its MText besides the text, in its leader lines' colour and
// line weight: the frame its background flags ask for (kHctMTextFramed), or an underline from
// where its leader ends along the text as far as the bottom corner of the text's box on the
// far side: to below the bottom right (leader on the left), or from below the bottom left (on
// the right). The MTEXTs of files have none (all zero).
inline constexpr uint8_t kHctMTextUnderlineNone = 0;
inline constexpr uint8_t kHctMTextUnderlineToRight = 1;
inline constexpr uint8_t kHctMTextUnderlineFromLeft = 2;
struct HctMTextLeaderMarks {
  uint8_t underline;
  int16_t colour;        // colour code of the frame or the underline
  int16_t lineWeight;    // their line-weight code
  HctPoint2d leaderEnd;  // the underline's end at the leader, in the text's own plane from its
                         // insertion point: x along its direction, y up
};

// MTEXT (28). Texts of 256 bytes or more go into longText; shorter ones into shortText.
struct HctMTextData {
  HctPoint3d insertion;
  HctPoint3d xAxisDirection;
  double textHeight;
  double rectangleWidth;
  uint8_t attachment;
  uint8_t drawingDirection;
  double extentsHeight;
  double extentsWidth;
  int16_t lineSpacingStyle;   // default 1
  double lineSpacingFactor;   // default 1.0
  uint8_t backgroundFlags;    // bit 0: a filled box behind the text; bit 1: in the paper's colour;
                              // kHctMTextFramed
  int16_t backgroundColour;   // the box's colour, -1 none given (the paper's)
  double backgroundScale;     // the box reaches (scale - 1) x the text height past the text; default 1.5
  HctMTextColumns columns;    // type 0 in files older than columns (their extended data may keep them)
  HctMTextLeaderMarks leaderMarks;
  HctHandle style;
  HctBlob* longText;          // or null
  char shortText[kHctMTextShortCapacity];
};

// LEADER (29). points: pointCount points of three reals.
struct HctLeaderData {
  uint16_t pointCount;
  uint8_t pathType;          // 0 straight, 1 spline
  uint8_t arrowhead;
  uint8_t hookLineOnX;
  uint8_t steepLastSegment;  // annotation types 0 and 1 only, else 0
  int16_t annotationType;
  int16_t byBlockColour;     // 255 in R2000 files
  double boxHeight;
  double boxWidth;
  HctPoint3d endPointProjection;
  HctPoint3d xDirection;
  HctPoint3d blockOffset;  // offset to block insertion point
  HctHandle annotation;
  HctHandle dimStyle;
  HctBlob* points;
};

// TOLERANCE (30).
struct HctToleranceData {
  HctPoint3d insertion;
  HctPoint3d xDirection;
  HctHandle dimStyle;
  double height;  // 0 in R2000 files
  char text[kHctToleranceTextCapacity];
};

// MLINE (31). vertices, per vertex: position, vertex direction, miter direction (points);
// then per line of the style a 16-bit segment-parameter count and that many reals, then a
// 16-bit area-fill-parameter count and that many reals.
struct HctMLineData {
  double scale;
  int16_t justification;
  int16_t openClosed;
  int16_t lineCount;
  int32_t vertexCount;
  HctPoint3d basePoint;
  HctHandle style;  // multiline style
  HctBlob* vertices;
};

// --- Class-numbered entity layouts --------------------------------------------------------

// OLE2FRAME.
struct HctOle2FrameData {
  int16_t oleFlags;
  int16_t mode;          // R2000 files, else 0
  uint8_t trailingByte;  // R2000 files, else 1
  int32_t dataLength;
  HctPoint3d firstCorner;  // reals at bytes 2 to 25 of the data
  HctPoint3d thirdCorner;  // reals at bytes 50 to 73 of the data
  HctBlob* data;
};

// LWPOLYLINE flags.
inline constexpr int16_t kHctLwExtrusionGiven = 0x01;
inline constexpr int16_t kHctLwThicknessGiven = 0x02;
inline constexpr int16_t kHctLwConstantWidthGiven = 0x04;
inline constexpr int16_t kHctLwElevationGiven = 0x08;
inline constexpr int16_t kHctLwBulges = 0x10;
inline constexpr int16_t kHctLwWidths = 0x20;
inline constexpr int16_t kHctLwLinetypeGenerated = 0x100;
inline constexpr int16_t kHctLwClosed = 0x200;

// LWPOLYLINE. vertices, per vertex: x, y; the bulge when kHctLwBulges; start and end width
// when kHctLwWidths (all reals). A bulge of 1e16 or more is stored as 0.
struct HctLwPolylineData {
  int32_t vertexCount;
  int16_t flags;  // kHctLw*
  double elevation;
  double constantWidth;
  HctBlob* vertices;
  HctBlob* graphics;  // proxy graphics, or null
};

// HATCH boundary path flags and edge types.
inline constexpr int32_t kHctHatchPathPolyline = 0x02;
inline constexpr int32_t kHctHatchPathDerived = 0x04;
enum HctHatchEdgeType : uint8_t {
  kHctHatchEdgeLine = 1,
  kHctHatchEdgeArc = 2,
  kHctHatchEdgeEllipse = 3,
  kHctHatchEdgeSpline = 4,
};

// HATCH.
// paths, per path: flags (32-bit). Polyline path: has-bulges (16), closed (16), vertex
// count (32), per vertex x, y (and the bulge when it has bulges). Other paths: edge count
// (32), per edge its type byte and data: line start, end (2D each); arc centre (2D), radius,
// start, end angle, counter-clockwise (16); ellipse centre (2D), major-axis end (2D), ratio,
// start, end angle, counter-clockwise (16); spline degree (32), rational (16), periodic
// (16), knot count (32), control count (32), knots, control points (2D, then a weight each
// when rational), fit point count (32) and, when it is not 0, the fit points (2D), the start
// and the end tangent (2D, zero when not given). Every path ends with its boundary-object
// count (32).
// definitionLines, per line: angle, base x, base y, offset x, offset y, a 16-bit dash count
// and that many dash lengths. boundaryObjects: handles. seedPoints: 2D points.
struct HctHatchData {
  HctPoint3d elevation;  // x and y zero, z the elevation
  char patternName[kHctNameCapacity];
  int16_t associative;
  int16_t solidFill;
  HctBlob* paths;
  int32_t pathCount;
  int16_t style;
  int16_t patternType;
  double patternAngle;
  double patternScale;  // scale or spacing
  int16_t isDouble;
  uint16_t definitionLineCount;
  HctBlob* definitionLines;  // null for a solid fill
  HctBlob* boundaryObjects;
  double pixelSize;
  HctBlob* seedPoints;
  int32_t seedPointCount;
};

// IMAGE and WIPEOUT (WIPEOUT ends after graphics: kHctWipeoutDataSize).
struct HctImageData {
  int32_t classVersion;
  int32_t unused;
  HctPoint3d insertion;
  HctPoint2d sizeInPixels;
  HctPoint3d uVector;
  HctPoint3d vVector;
  int16_t clipping;
  int16_t brightness;
  int16_t contrast;
  int16_t fade;
  int16_t clipBoundaryType;  // 1 rectangle, any other value polygon
  int16_t displayProperties;
  int32_t clipVertexCount;
  HctPoint2d clipCorner1;  // rectangle
  HctPoint2d clipCorner2;
  HctBlob* clipVertices;   // polygon: 2D points, the first repeated at the end
  HctBlob* graphics;       // proxy graphics, or null
  HctHandle imageDef;
  HctHandle imageDefReactor;
  void* hostData[2];       // host's image data: null after reading
};

// Bytes of the WIPEOUT layout (the IMAGE layout up to and including graphics).
inline constexpr size_t kHctWipeoutDataSize = offsetof(HctImageData, imageDef);

// RTEXT.
struct HctRTextData {
  HctPoint3d insertion;
  double rotation;
  double height;
  HctHandle style;
  int16_t flags;
  HctBlob* graphics;
  char contents[kHctRTextCapacity];
};

// ARCALIGNEDTEXT.
struct HctArcAlignedTextData {
  char text[kHctArcTextCapacity];
  char fontName[kHctNameCapacity];
  char bigFontName[kHctNameCapacity];
  HctPoint3d center;
  double radius;
  double xScale;         // DXF 41
  double textSize;       // DXF 42
  double charSpacing;    // DXF 43
  double offsetFromArc;  // DXF 44
  double rightOffset;    // DXF 45
  double leftOffset;     // DXF 46
  double startAngle;
  double endAngle;
  int16_t settings[10];  // DXF 70 to 79
  int32_t colour;        // DXF 90
  int16_t setting280;    // DXF 280
  HctBlob* graphics;
  HctHandle arc;
};

// Proxy entity (type 498, or a class the toolkit does not decode).
struct HctProxyEntityData {
  int16_t marker;       // always 498
  uint16_t classNumber;  // the class a type-498 proxy stands for
  int32_t dataBitCount;
  int32_t handleCount;
  int32_t dataVersion;  // R2000 files
  int16_t dataFormat;   // 0 DWG form, 1 DXF form (and every R13 / R14 proxy)
  HctBlob* data;        // remaining data bits (whole bytes, then leftover bits from bit 7)
  HctBlob* handles;     // handle references after the entity's own (8 bytes each)
  HctBlob* graphics;    // proxy graphics, or null
  HctBlob* solidModelText;  // "ADPART" class: text lines, else null
};

// --- The data buffer ----------------------------------------------------------------------

// One buffer large enough for every layout; the header's type chooses the one in use.
union HctEntityData {
  HctLineData line;
  HctPointData point;
  HctCircleData circle;
  HctShapeData shape;
  HctEllipseData ellipse;
  HctSplineData spline;
  HctTextData text;
  HctArcData arc;
  HctTraceData trace;
  HctSolidModelData solidModel;
  HctBlockData block;
  HctInsertData insert;
  HctAttdefData attdef;
  HctAttribData attrib;
  HctPolylineData polyline;
  HctVertexData vertex;
  Hct3dFaceData face3d;
  HctDimensionData dimension;
  HctViewportData viewport;
  HctRayData ray;
  HctMTextData mtext;
  HctLeaderData leader;
  HctToleranceData tolerance;
  HctMLineData mline;
  HctOle2FrameData ole2Frame;
  HctLwPolylineData lwPolyline;
  HctHatchData hatch;
  HctImageData image;
  HctRTextData rtext;
  HctArcAlignedTextData arcAlignedText;
  HctProxyEntityData proxy;
  uint8_t bytes[1];
};
