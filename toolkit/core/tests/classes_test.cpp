/*
 * Checks the drawing's record of class numbers by known DXF name, and the name matching beneath
 * it. Numbers go in through hctSetClassNumber and come back through one getter per name, with 0
 * standing for a class not recorded. The matching is tested through both the NUL-terminated and
 * the length-bounded lookup, which give a known-class index or -1.
 */
#include "toolkit/core/classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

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
  // A known class added without a row above stops the build; a row listed twice in place of
  // another would pass this count.
  static_assert(std::size(getters) == kHctKnownClassCount);
  HctDrawing drawing{};
  uint16_t number = 500;
  // Numbers run from 500 to 524, one per row. Each getter must still read 0 just before its own
  // name is set, so a number stored earlier under another name cannot have landed in its slot.
  for (const auto& [name, getter] : getters) {
    EXPECT_EQ(getter(&drawing), 0) << name;
    EXPECT_EQ(hctSetClassNumber(&drawing, name, number++), 1);
  }
  // Read again only after every name is set, which catches a later store overwriting an earlier
  // slot.
  number = 500;
  for (const auto& [name, getter] : getters) EXPECT_EQ(getter(&drawing), number++) << name;
}

TEST(ClassNumbers, NamesWithoutCaseAndUnknownNames) {
  HctDrawing drawing{};
  EXPECT_EQ(hctClassLayout(&drawing), 0);  // a drawing without a LAYOUT class
  EXPECT_EQ(hctSetClassNumber(&drawing, "layout", 505), 1);
  EXPECT_EQ(hctClassLayout(&drawing), 505);
  // Taken once LAYOUT holds 505, so the comparison below would also notice that number being
  // cleared.
  HctDrawing before = drawing;
  // An unknown or null name still returns 1 and stores nothing; only the null drawing below gives
  // 0.
  EXPECT_EQ(hctSetClassNumber(&drawing, "ACAD_TABLE", 506), 1);
  EXPECT_EQ(hctSetClassNumber(&drawing, nullptr, 507), 1);
  EXPECT_EQ(std::memcmp(&before.classNumbers, &drawing.classNumbers, sizeof before.classNumbers), 0);
  EXPECT_EQ(hctSetClassNumber(nullptr, "LAYOUT", 1), 0);
  EXPECT_EQ(hctClassLayout(nullptr), 0);
  EXPECT_EQ(hctKnownClassFromName("ImageDef_Reactor"), kHctClassImageDefReactor);
  EXPECT_EQ(hctKnownClassFromName("IMAGEDEF_"), -1);
}

TEST(ClassNumbers, KnownNamesMatchWholeAndCaseBlindOnLetters) {
  struct Case {
    std::string_view name;
    int16_t known;
  };
  // '2' is 0x32 and becomes 0x12 with bit 5 flipped; '_' is 0x5F and becomes 0x7F. The literal is
  // split after \x12 because the F of FRAME would otherwise be read as part of the escape.
  const Case cases[] = {
      {"LWPOLYLINE", kHctClassLwPolyline},
      {"acdbdictionarywdflt", kHctClassDictionaryWithDefault},  // the longest name
      {"Ole2Frame", kHctClassOle2Frame},
      {"dimassoc", kHctClassDimAssoc},
      {"IMAGE", kHctClassImage},  // of the same length as HATCH and RTEXT
      {"RTEXT", kHctClassRText},
      {"HATCX", -1},
      {"IMAGEDEF", kHctClassImageDef},
      {"IMAGEDEF_REACTOR", kHctClassImageDefReactor},
      {"IMAGEDEF_REACTORS", -1},
      {"MAGE", -1},
      {"LAYOU", -1},  // the start of the first name one longer
      {"IDBUFFE", -1},
      {"ACDBDICTIONARYWDFLTX", -1},  // longer than every known name
      {"", -1},
      // Only letters differ by case: a digit or an underscore with bit 5 flipped is another byte.
      {"OLERFRAME", -1},
      {"OLE\x12" "FRAME", -1},
      {"IMAGEDEF\x7F" "REACTOR", -1},
      {std::string_view("LAYOUT\0", 7), -1},
  };
  for (const Case& c : cases) {
    // The name alone in a buffer of its size: a look beyond it is an overrun.
    const std::vector<char> bytes(c.name.begin(), c.name.end());
    EXPECT_EQ(hctKnownClassOfName(std::string_view(bytes.data(), bytes.size())), c.known) << c.name;
  }
  // The view's length ends the name, not a NUL: the six bytes match although an S follows.
  EXPECT_EQ(hctKnownClassOfName(std::string_view("LAYOUTS", 6)), kHctClassLayout);
  EXPECT_EQ(hctKnownClassFromName("layout"), kHctClassLayout);
  EXPECT_EQ(hctKnownClassFromName(nullptr), -1);
  // Ties the order of the name table to the index values.
  for (int16_t i = 0; i < kHctKnownClassCount; ++i) EXPECT_EQ(hctKnownClassFromName(hctKnownClassNames[i]), i);
}
