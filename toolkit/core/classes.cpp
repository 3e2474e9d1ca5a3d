#include "toolkit/core/classes.h"

#include <strings.h>

#include <cctype>

#include "toolkit/core/drawing.h"

const char* const hctKnownClassNames[kHctKnownClassCount] = {
    "OLE2FRAME",      "HATCH",        "LWPOLYLINE",      "IMAGE",
    "RTEXT",          "ARCALIGNEDTEXT", "WIPEOUT",       "XRECORD",
    "IDBUFFER",       "DICTIONARYVAR", "IMAGEDEF",       "IMAGEDEF_REACTOR",
    "RASTERVARIABLES", "SPATIAL_FILTER", "SORTENTSTABLE", "LAYER_INDEX",
    "SPATIAL_INDEX",  "OBJECT_PTR",   "ACDBDICTIONARYWDFLT", "ACDBPLACEHOLDER",
    "LAYOUT",         "VBA_PROJECT",  "WIPEOUTVARIABLES", "PLOTSETTINGS",
    "DIMASSOC",
};

namespace {

uint16_t numberOf(const HctDrawing* drawing, HctKnownClass which) {
  return drawing != nullptr ? drawing->classNumbers.numbers[which] : 0;
}

}  // namespace

int16_t hctKnownClassFromName(const char* dxfName) {
  if (dxfName == nullptr) return -1;
  // Names whose first letters differ are passed over without the whole comparison.
  const int first = std::tolower(static_cast<unsigned char>(dxfName[0]));
  for (int16_t i = 0; i < kHctKnownClassCount; ++i) {
    const char* known = hctKnownClassNames[i];
    if (std::tolower(static_cast<unsigned char>(known[0])) == first && strcasecmp(dxfName, known) == 0) return i;
  }
  return -1;
}

int16_t hctSetClassNumber(HctDrawing* drawing, const char* dxfName, uint16_t number) {
  if (drawing == nullptr) return 0;
  int16_t which = hctKnownClassFromName(dxfName);
  if (which >= 0) drawing->classNumbers.numbers[which] = number;
  return 1;
}

// One getter per known class.
#define HCT_CLASS_GETTER(name, which) \
  uint16_t name(const HctDrawing* drawing) { return numberOf(drawing, which); }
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
