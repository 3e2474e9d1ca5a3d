/*
 * Checks two small helpers on a zeroed drawing: one tells whether a type number belongs to a class
 * that gets drawn, the other keeps a caller's pointer. Class types have no fixed numbers, so the
 * test first registers names under numbers and then asks by number.
 */
#include "toolkit/core/detail/drawing_helpers.h"

#include <gtest/gtest.h>

#include "toolkit/core/classes.h"
#include "toolkit/core/drawing.h"

namespace {

TEST(DrawingHelpers, KnowsTheClassTypesTheRendererDraws) {
  HctDrawing drawing{};
  ASSERT_EQ(hctSetClassNumber(&drawing, "HATCH", 500), 1);
  hctSetClassNumber(&drawing, "LWPOLYLINE", 501);
  hctSetClassNumber(&drawing, "ARCALIGNEDTEXT", 502);
  hctSetClassNumber(&drawing, "WIPEOUT", 503);
  hctSetClassNumber(&drawing, "DICTIONARYVAR", 504);
  struct Case {
    int32_t type;
    bool known;
  };
  // Being registered is not enough: 502 and 504 belong to ARCALIGNEDTEXT and DICTIONARYVAR, yet
  // they answer false like the unregistered 505.
  const Case cases[] = {{500, true}, {501, true}, {503, true}, {502, false}, {504, false},
                        {505, false}, {0, false}, {1, false}, {498, false}};
  for (const Case& c : cases) EXPECT_EQ(hctIsKnownClassType(&drawing, c.type), c.known) << c.type;
  // Absent classes have number 0, which is never a class type.
  EXPECT_FALSE(hctIsKnownClassType(&drawing, 0));
  EXPECT_FALSE(hctIsKnownClassType(nullptr, 500));
}

TEST(DrawingHelpers, StoresTheUserValue) {
  HctDrawing drawing{};
  int value = 0;
  hctSetUserValue(&drawing, &value);
  EXPECT_EQ(drawing.userValue, &value);
  hctSetUserValue(nullptr, &value);  // ignored
}

}  // namespace
