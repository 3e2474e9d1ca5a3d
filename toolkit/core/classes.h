// Class numbers of the custom classes the toolkit understands: a drawing from an R13 or
// later file gives them object type numbers in its class section.
#pragma once

#include <cstdint>
#include <string_view>

struct HctDrawing;

// The known classes, in the order the drawing holds their numbers.
enum HctKnownClass : int16_t {
  kHctClassOle2Frame, kHctClassHatch, kHctClassLwPolyline, kHctClassImage, kHctClassRText,
  kHctClassArcAlignedText, kHctClassWipeout, kHctClassXrecord, kHctClassIdBuffer,
  kHctClassDictionaryVar, kHctClassImageDef, kHctClassImageDefReactor,
  kHctClassRasterVariables, kHctClassSpatialFilter, kHctClassSortEntsTable,
  kHctClassLayerIndex, kHctClassSpatialIndex, kHctClassObjectPtr,
  kHctClassDictionaryWithDefault, kHctClassPlaceholder, kHctClassLayout, kHctClassVbaProject,
  kHctClassWipeoutVariables, kHctClassPlotSettings, kHctClassDimAssoc,
  kHctKnownClassCount
};

// A drawing's class numbers, indexed by HctKnownClass; 0 = the drawing has no such class.
struct HctClassNumbers {
  uint16_t numbers[kHctKnownClassCount];
};

// DXF names of the known classes ("OLE2FRAME", "HATCH", ...), indexed by HctKnownClass.
extern const char* const hctKnownClassNames[kHctKnownClassCount];

// The known class of a DXF name compared without regard to ASCII case; -1 for another
// name or null.
int16_t hctKnownClassFromName(const char* dxfName);
// hctKnownClassFromName of a name given with its length; -1 for an empty one.
int16_t hctKnownClassOfName(std::string_view dxfName);

// Records number as the drawing's class number for dxfName when it is a known class;
// other names change nothing. 1 (0 only for a null drawing).
int16_t hctSetClassNumber(HctDrawing* drawing, const char* dxfName, uint16_t number);

// The drawing's number of each known class (0 when absent or for a null drawing).
uint16_t hctClassOle2Frame(const HctDrawing* drawing);
uint16_t hctClassHatch(const HctDrawing* drawing);
uint16_t hctClassLwPolyline(const HctDrawing* drawing);
uint16_t hctClassImage(const HctDrawing* drawing);
uint16_t hctClassRText(const HctDrawing* drawing);
uint16_t hctClassArcAlignedText(const HctDrawing* drawing);
uint16_t hctClassWipeout(const HctDrawing* drawing);
uint16_t hctClassXrecord(const HctDrawing* drawing);
uint16_t hctClassIdBuffer(const HctDrawing* drawing);
uint16_t hctClassDictionaryVar(const HctDrawing* drawing);
uint16_t hctClassImageDef(const HctDrawing* drawing);
uint16_t hctClassImageDefReactor(const HctDrawing* drawing);
uint16_t hctClassRasterVariables(const HctDrawing* drawing);
uint16_t hctClassSpatialFilter(const HctDrawing* drawing);
uint16_t hctClassSortEntsTable(const HctDrawing* drawing);
uint16_t hctClassLayerIndex(const HctDrawing* drawing);
uint16_t hctClassSpatialIndex(const HctDrawing* drawing);
uint16_t hctClassObjectPtr(const HctDrawing* drawing);
uint16_t hctClassDictionaryWithDefault(const HctDrawing* drawing);
uint16_t hctClassPlaceholder(const HctDrawing* drawing);
uint16_t hctClassLayout(const HctDrawing* drawing);
uint16_t hctClassVbaProject(const HctDrawing* drawing);
uint16_t hctClassWipeoutVariables(const HctDrawing* drawing);
uint16_t hctClassPlotSettings(const HctDrawing* drawing);
uint16_t hctClassDimAssoc(const HctDrawing* drawing);
