// The record layouts keep the capacities, widths and type codes the readers and the
// renderer rely on.
#include "toolkit/core/detail/records.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "toolkit/core/list.h"

namespace {

// Takes the array by reference, so the compiler deduces N instead of decaying the array to a
// pointer. The result counts elements, not bytes, which is why it also serves for arrays of
// numbers and points.
template <typename T, size_t N>
constexpr size_t capacityOf(const T (&)[N]) {
  return N;
}

// Text capacities of the per-type layouts.
static_assert(capacityOf(HctTextData{}.text) == 2048);
static_assert(capacityOf(HctBlockData{}.name) == 512 && capacityOf(HctBlockData{}.xrefPath) == 512);
static_assert(capacityOf(HctAttdefData{}.prompt) == 1024 && capacityOf(HctAttdefData{}.tag) == 1024 &&
              capacityOf(HctAttdefData{}.defaultValue) == 1024);
// These differ from the 1024 of the ATTDEF texts above, so a text copied from one record to the
// other needs the target's own limit.
static_assert(capacityOf(HctAttribData{}.tag) == 513 && capacityOf(HctAttribData{}.value) == 2049);
static_assert(capacityOf(HctMTextData{}.shortText) == 256);
static_assert(capacityOf(HctToleranceData{}.text) == 1024);
static_assert(capacityOf(HctDimensionData{}.userText) == 1024);
static_assert(capacityOf(HctViewportData{}.plotStyleSheet) == 512);
static_assert(capacityOf(HctHatchData{}.patternName) == 512);
static_assert(capacityOf(HctRTextData{}.contents) == 1024);
// The three texts are counted in characters, settings in elements.
static_assert(capacityOf(HctArcAlignedTextData{}.text) == 1024 && capacityOf(HctArcAlignedTextData{}.fontName) == 512 &&
              capacityOf(HctArcAlignedTextData{}.bigFontName) == 512 &&
              capacityOf(HctArcAlignedTextData{}.settings) == 10);
static_assert(capacityOf(HctMlineStyleData{}.name) == 512 && capacityOf(HctMlineStyleData{}.description) == 256);
static_assert(capacityOf(HctGroupData{}.name) == 512);
static_assert(capacityOf(HctDictionaryVarData{}.value) == 256);
static_assert(capacityOf(HctImageDefData{}.fileName) == 512);
static_assert(capacityOf(HctLayoutData{}.name) == 512);
static_assert(capacityOf(HctPlotSettingsData{}.pageSetupName) == 512 &&
              capacityOf(HctPlotSettingsData{}.printerName) == 512 &&
              capacityOf(HctPlotSettingsData{}.paperSizeName) == 512 &&
              capacityOf(HctPlotSettingsData{}.plotViewName) == 512 &&
              capacityOf(HctPlotSettingsData{}.currentStyleSheet) == 512);
static_assert(capacityOf(HctSpatialFilterData{}.clipTransform) == 12 &&
              capacityOf(HctSpatialFilterData{}.inverseBlockTransform) == 12);
static_assert(capacityOf(HctSpatialIndexData{}.reals) == 6);
static_assert(capacityOf(HctVertexData{}.faceIndices) == 4);
static_assert(capacityOf(Hct3dFaceData{}.corners) == 4 && capacityOf(HctTraceData{}.corners) == 4);

// Widths the file readers and the packing depend on (no `long`: fixed on every host).
static_assert(std::is_same_v<decltype(HctEntityHeader::type), uint16_t>);
// Comparing types also catches a change of sign, which a sizeof check would miss: int16_t and
// uint16_t are both 2 bytes wide. No object is needed, as decltype doesn't evaluate the member.
static_assert(std::is_same_v<decltype(HctEntityHeader::colour), int16_t>);
static_assert(std::is_same_v<decltype(HctEntityHeader::flags), uint8_t>);
static_assert(std::is_same_v<decltype(HctEntityHeader::lineWeight), int16_t>);
static_assert(std::is_same_v<decltype(HctEntityHeader::xdataSize), int32_t>);
static_assert(sizeof(HctEntityHeader::reserved) == 8);
// An unsigned 16-bit count ends at 65,535; the vertex counts below are 32-bit and signed.
static_assert(std::is_same_v<decltype(HctSplineData::knotCount), uint16_t>);
static_assert(std::is_same_v<decltype(HctHatchData::definitionLineCount), uint16_t>);
static_assert(std::is_same_v<decltype(HctMLineData::vertexCount), int32_t>);
static_assert(std::is_same_v<decltype(HctLwPolylineData::vertexCount), int32_t>);
static_assert(std::is_same_v<decltype(HctShapeData::shapeNumber), uint8_t>);
static_assert(std::is_same_v<decltype(HctObjectRecord::type), uint16_t>);
// Eight bits limit a multiline style to 255 lines.
static_assert(std::is_same_v<decltype(HctMlineStyleData::lineCount), uint8_t>);
static_assert(std::is_same_v<decltype(HctProxyObjectData::classNumber), int32_t>);
// Three and two 8-byte coordinates with no padding between or after them.
static_assert(sizeof(HctPoint3d) == 24 && sizeof(HctPoint2d) == 16 && sizeof(HctHandle) == 8);
// Host pointers stored in records are pointer-sized.
static_assert(sizeof(HctImageData::hostData[0]) == sizeof(void*));
static_assert(sizeof(HctEntityHeader::xdata) == sizeof(void*));

// The data buffer holds every layout, and a whole record fits one list node.
static_assert(sizeof(HctEntityData) >= sizeof(HctAttribData) && sizeof(HctEntityData) >= sizeof(HctViewportData) &&
              sizeof(HctEntityData) >= sizeof(HctAttdefData) && sizeof(HctEntityData) >= sizeof(HctArcAlignedTextData));
// The node's own head, the entity header and the data buffer are added up, because they share one
// node. Enlarging a layout can break this sum even when the data buffer still holds it.
static_assert(sizeof(HctListNode) + sizeof(HctEntityHeader) + sizeof(HctEntityData) <= kHctMaxNodeSize);
static_assert(sizeof(HctListNode) + sizeof(HctObjectRecord) <= kHctMaxNodeSize);
static_assert(kHctWipeoutDataSize < sizeof(HctImageData));
// Equal offsets mean that the fields before prompt and tag take the same room in both layouts. A
// field added there to only one of them would move its offset and stop the build.
static_assert(offsetof(HctAttdefData, prompt) == offsetof(HctAttribData, tag),
              "ATTDEF and ATTRIB share their fields up to the text-style handle");

// Codes without a DXF name give an empty string, not null. The way back from name to code is
// tested for named codes only, since the empty name gives 0 whichever code it came from.
TEST(EntityTypes, DxfNamesFollowTheCodes) {
  struct Case {
    int code;
    const char* name;
  };
  const Case cases[] = {{1, "LINE"},       {5, "ELLIPSE"}, {6, "SPLINE"},    {10, "REGION"},  {14, "INSERT"},
                        {17, "SEQEND"},    {18, ""},       {19, "POLYLINE"}, {21, "3DLINE"},  {23, "DIMENSION"},
                        {24, "VIEWPORT"},  {28, "MTEXT"},  {31, "MLINE"},    {32, ""},        {34, ""},
                        {35, "BODY"},      {0, ""},        {36, ""},         {498, ""}};
  for (const Case& c : cases) {
    EXPECT_STREQ(hctEntityDxfName(c.code), c.name) << c.code;
    if (c.name[0] != '\0') {
      EXPECT_EQ(hctEntityTypeFromDxfName(c.name), c.code);
    }
  }
  EXPECT_EQ(hctEntityTypeFromDxfName(""), 0);
  // A real DXF name that this lookup doesn't know gives 0, the same as an empty one.
  EXPECT_EQ(hctEntityTypeFromDxfName("LWPOLYLINE"), 0);
}

// Object types in a DWG file are numbered apart from the entity codes: 19 is a line here, but
// POLYLINE in the test above. Several types can share one code, as 15, 29 and 30 do for polylines,
// so the mapping can't be reversed. Types without an entity code give 0.
TEST(EntityTypes, DwgObjectTypesMapToCodes) {
  struct Case {
    int dwgType;
    int code;
  };
  const Case cases[] = {{19, kHctEntLine},      {7, kHctEntInsert},   {8, kHctEntInsert},    {10, kHctEntVertex},
                        {14, kHctEntVertex},    {15, kHctEntPolyline}, {29, kHctEntPolyline}, {30, kHctEntPolyline},
                        {20, kHctEntDimension}, {26, kHctEntDimension}, {39, kHctEntBody},    {38, kHctEnt3dSolid},
                        {47, kHctEntMLine},     {9, 0},               {42, 0},               {43, 0},
                        {48, 0},                {77, 0},              {500, 0},              {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(hctEntityTypeFromDwgObjectType(c.dwgType), c.code) << c.dwgType;
}

// Only the exact vector (0, 0, 1) counts as not extruded. There is no tolerance: 1e-300 in x is
// enough to set the flag, and so is 1 + 1e-15 in z, which a double can still tell from 1.
TEST(EntityHeader, ExtrusionFlagIsExact) {
  HctEntityHeader header{};
  const HctPoint3d cases[] = {{0, 0, 1}, {0, 0, -1}, {1e-300, 0, 1}, {0, 0, 1 + 1e-15}};
  const bool extruded[] = {false, true, true, true};
  for (size_t i = 0; i < 4; ++i) {
    // Starts with the flag opposite to the expected result, so a function that did nothing would
    // fail. For (0, 0, 1) it starts set and has to be cleared; for the other three it starts
    // clear.
    header.flags = kHctEntFlagPaperSpace | (extruded[i] ? 0 : kHctEntFlagExtruded);
    header.extrusion = cases[i];
    hctUpdateExtrusionFlag(&header);
    EXPECT_EQ((header.flags & kHctEntFlagExtruded) != 0, extruded[i]) << i;
    // The update may touch only its own bit; the paper space bit set beforehand has to survive.
    EXPECT_TRUE(header.flags & kHctEntFlagPaperSpace);
  }
}

}  // namespace
