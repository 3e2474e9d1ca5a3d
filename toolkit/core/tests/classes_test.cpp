#include "toolkit/core/classes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "toolkit/core/drawing.h"

TEST(ClassNumbers, EachGetterReadsItsOwnName) {
  using Getter = uint16_t (*)(const HctDrawing*);
  const std::pair<const char*, Getter> getters[] = {
      {"OLE2FRAME", hctClassOle2Frame},
      {"HATCH", hctClassHatch},
      {"LWPOLYLINE", hctClassLwPolyline},
      {"IMAGE", hctClassImage},
      {"RTEXT", hctClassRText},
      {"ARCALIGNEDTEXT", hctClassArcAlignedText},
      {"WIPEOUT", hctClassWipeout},
      {"XRECORD", hctClassXrecord},
      {"IDBUFFER", hctClassIdBuffer},
      {"DICTIONARYVAR", hctClassDictionaryVar},
      {"IMAGEDEF", hctClassImageDef},
      {"IMAGEDEF_REACTOR", hctClassImageDefReactor},
      {"RASTERVARIABLES", hctClassRasterVariables},
      {"SPATIAL_FILTER", hctClassSpatialFilter},
      {"SORTENTSTABLE", hctClassSortEntsTable},
      {"LAYER_INDEX", hctClassLayerIndex},
      {"SPATIAL_INDEX", hctClassSpatialIndex},
      {"OBJECT_PTR", hctClassObjectPtr},
      {"ACDBDICTIONARYWDFLT", hctClassDictionaryWithDefault},
      {"ACDBPLACEHOLDER", hctClassPlaceholder},
      {"LAYOUT", hctClassLayout},
      {"VBA_PROJECT", hctClassVbaProject},
      {"WIPEOUTVARIABLES", hctClassWipeoutVariables},
      {"PLOTSETTINGS", hctClassPlotSettings},
      {"DIMASSOC", hctClassDimAssoc},
  };
  static_assert(std::size(getters) == kHctKnownClassCount);
  HctDrawing drawing{};
  uint16_t number = 500;
  for (const auto& [name, getter] : getters) {
    EXPECT_EQ(getter(&drawing), 0) << name;
    EXPECT_EQ(hctSetClassNumber(&drawing, name, number++), 1);
  }
  number = 500;
  for (const auto& [name, getter] : getters) EXPECT_EQ(getter(&drawing), number++) << name;
}

TEST(ClassNumbers, NamesWithoutCaseAndUnknownNames) {
  HctDrawing drawing{};
  EXPECT_EQ(hctClassLayout(&drawing), 0);  // a drawing without a LAYOUT class
  EXPECT_EQ(hctSetClassNumber(&drawing, "layout", 505), 1);
  EXPECT_EQ(hctClassLayout(&drawing), 505);
  HctDrawing before = drawing;
  EXPECT_EQ(hctSetClassNumber(&drawing, "ACAD_TABLE", 506), 1);
  EXPECT_EQ(hctSetClassNumber(&drawing, nullptr, 507), 1);
  EXPECT_EQ(std::memcmp(&before.classNumbers, &drawing.classNumbers, sizeof before.classNumbers), 0);
  EXPECT_EQ(hctSetClassNumber(nullptr, "LAYOUT", 1), 0);
  EXPECT_EQ(hctClassLayout(nullptr), 0);
  EXPECT_EQ(hctKnownClassFromName("ImageDef_Reactor"), kHctClassImageDefReactor);
  EXPECT_EQ(hctKnownClassFromName("IMAGEDEF_"), -1);
}
