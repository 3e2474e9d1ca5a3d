/*
 * Maps the DXF names of known classes to their index and keeps each drawing's own number for them.
 * One name list, expanded twice, feeds the public name table and the compile-time tables that sort
 * the names by length, so a look-up compares only names as long as the one given. Setting a number
 * goes through that look-up, while the getters read the drawing's array directly by index.
 */
#include "toolkit/core/classes.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "toolkit/core/drawing.h"
#include "toolkit/core/names.h"

// The known classes' DXF names, in HctKnownClass order.
#define HCT_KNOWN_CLASS_NAMES(X)                                                                   \
  X("OLE2FRAME") X("HATCH") X("LWPOLYLINE") X("IMAGE") X("RTEXT") X("ARCALIGNEDTEXT") X("WIPEOUT")  \
  X("XRECORD") X("IDBUFFER") X("DICTIONARYVAR") X("IMAGEDEF") X("IMAGEDEF_REACTOR")                 \
  X("RASTERVARIABLES") X("SPATIAL_FILTER") X("SORTENTSTABLE") X("LAYER_INDEX") X("SPATIAL_INDEX")   \
  X("OBJECT_PTR") X("ACDBDICTIONARYWDFLT") X("ACDBPLACEHOLDER") X("LAYOUT") X("VBA_PROJECT")        \
  X("WIPEOUTVARIABLES") X("PLOTSETTINGS") X("DIMASSOC")
#define HCT_LISTED_NAME(name) name,

// The list's order must follow HctKnownClass, since the position of a name is its class.
const char* const hctKnownClassNames[kHctKnownClassCount] = {HCT_KNOWN_CLASS_NAMES(HCT_LISTED_NAME)};

namespace {

// The same names with their lengths, usable in constant expressions, as the tables below need.
constexpr std::string_view kKnownNames[] = {HCT_KNOWN_CLASS_NAMES(HCT_LISTED_NAME)};
// Catches a class added to the enum or the list alone, but not two names in swapped order.
static_assert(std::size(kKnownNames) == kHctKnownClassCount);
#undef HCT_LISTED_NAME
#undef HCT_KNOWN_CLASS_NAMES

constexpr size_t kLongestKnownName = std::ranges::max(kKnownNames, {}, &std::string_view::size).size();

constexpr bool upperCaseName(std::string_view name) {
  return std::ranges::none_of(name, [](char c) { return c >= 'a' && c <= 'z'; });
}
static_assert(std::ranges::all_of(kKnownNames, upperCaseName), "a known name is matched as upper case");

// The known classes ordered by the length of their names, and where the run of each length
// starts in that order (the run of length n ends where the one of n + 1 starts).
constexpr auto kByLength = [] {
  // Names of equal length keep their enum order: the first three entries are HATCH, IMAGE and
  // RTEXT, the only names of 5 letters and the shortest.
  std::array<int16_t, kHctKnownClassCount> order{};
  size_t placed = 0;
  for (size_t length = 0; length <= kLongestKnownName; ++length)
    for (int16_t i = 0; i < kHctKnownClassCount; ++i)
      if (kKnownNames[static_cast<size_t>(i)].size() == length) order[placed++] = i;
  return order;
}();
constexpr auto kLengthStart = [] {
  // Two entries more than the longest length, so that the look-up can read the one after it as the
  // end of the last run. Each entry counts the names shorter than its index: start[5] is 0 and
  // start[6] is 3. The counts reach the number of classes, which must fit in a uint8_t.
  std::array<uint8_t, kLongestKnownName + 2> start{};
  for (size_t length = 0; length < start.size(); ++length)
    for (std::string_view name : kKnownNames)
      if (name.size() < length) ++start[length];
  return start;
}();

// which is used as an index unchecked, so it must be a real class and not the -1 of a failed
// look-up.
uint16_t numberOf(const HctDrawing* drawing, HctKnownClass which) {
  return drawing != nullptr ? drawing->classNumbers.numbers[which] : 0;
}

}  // namespace

// Returns the class index, not the number a drawing gives the class.
int16_t hctKnownClassOfName(std::string_view dxfName) {
  // Only the names of its length are compared.
  if (dxfName.size() > kLongestKnownName) return -1;
  // For "rtext" the run is 0 to 2, and the third comparison matches. An empty name has an empty
  // run and falls through to -1.
  for (size_t at = kLengthStart[dxfName.size()]; at < kLengthStart[dxfName.size() + 1]; ++at) {
    const int16_t known = kByLength[at];
    if (hctNameEqualsNoCase(kKnownNames[static_cast<size_t>(known)], dxfName)) return known;
  }
  return -1;
}

int16_t hctKnownClassFromName(const char* dxfName) {
  // Null is caught here because a string_view cannot be made from a null pointer.
  return dxfName == nullptr ? -1 : hctKnownClassOfName(dxfName);
}

int16_t hctSetClassNumber(HctDrawing* drawing, const char* dxfName, uint16_t number) {
  if (drawing == nullptr) return 0;
  int16_t which = hctKnownClassFromName(dxfName);
  // A repeated name replaces the earlier number. Unknown and null names give -1 and must not reach
  // the array.
  if (which >= 0) drawing->classNumbers.numbers[which] = number;
  return 1;
}

// One getter per known class.
#define HCT_CLASS_GETTER(name, which) \
  uint16_t name(const HctDrawing* drawing) { return numberOf(drawing, which); }
// Each line pairs a getter with its enumerator by hand, so a new known class needs its own line
// here as well as its declaration.
HCT_CLASS_GETTER(hctClassOle2Frame, kHctClassOle2Frame)
HCT_CLASS_GETTER(hctClassHatch, kHctClassHatch)
HCT_CLASS_GETTER(hctClassLwPolyline, kHctClassLwPolyline)
HCT_CLASS_GETTER(hctClassImage, kHctClassImage)
HCT_CLASS_GETTER(hctClassRText, kHctClassRText)
HCT_CLASS_GETTER(hctClassArcAlignedText, kHctClassArcAlignedText)
HCT_CLASS_GETTER(hctClassWipeout, kHctClassWipeout)
HCT_CLASS_GETTER(hctClassXrecord, kHctClassXrecord)
HCT_CLASS_GETTER(hctClassIdBuffer, kHctClassIdBuffer)
HCT_CLASS_GETTER(hctClassDictionaryVar, kHctClassDictionaryVar)
HCT_CLASS_GETTER(hctClassImageDef, kHctClassImageDef)
HCT_CLASS_GETTER(hctClassImageDefReactor, kHctClassImageDefReactor)
HCT_CLASS_GETTER(hctClassRasterVariables, kHctClassRasterVariables)
HCT_CLASS_GETTER(hctClassSpatialFilter, kHctClassSpatialFilter)
HCT_CLASS_GETTER(hctClassSortEntsTable, kHctClassSortEntsTable)
HCT_CLASS_GETTER(hctClassLayerIndex, kHctClassLayerIndex)
HCT_CLASS_GETTER(hctClassSpatialIndex, kHctClassSpatialIndex)
HCT_CLASS_GETTER(hctClassObjectPtr, kHctClassObjectPtr)
HCT_CLASS_GETTER(hctClassDictionaryWithDefault, kHctClassDictionaryWithDefault)
HCT_CLASS_GETTER(hctClassPlaceholder, kHctClassPlaceholder)
HCT_CLASS_GETTER(hctClassLayout, kHctClassLayout)
HCT_CLASS_GETTER(hctClassVbaProject, kHctClassVbaProject)
HCT_CLASS_GETTER(hctClassWipeoutVariables, kHctClassWipeoutVariables)
HCT_CLASS_GETTER(hctClassPlotSettings, kHctClassPlotSettings)
HCT_CLASS_GETTER(hctClassDimAssoc, kHctClassDimAssoc)
#undef HCT_CLASS_GETTER
