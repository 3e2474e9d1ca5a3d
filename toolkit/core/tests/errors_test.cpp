#include "toolkit/core/errors.h"

#include <gtest/gtest.h>

#include <set>

TEST(ErrorTable, EmptyTextsAreExactlyTheMemoryCodes) {
  std::set<int> expected = {1, 7, 11, 12, 15, 18, 57, 157, 284};
  for (int code = 214; code <= 225; ++code) expected.insert(code);
  for (int code = 233; code <= 276; ++code) expected.insert(code);
  std::set<int> empty;
  for (int code = 0; code < kHctErrorCodeCount; ++code) {
    if (hctErrorText(code).empty()) empty.insert(code);
    if (hctErrorMessages[code].text[0] == '\0') {
      EXPECT_EQ(hctErrorMessages[code].opening, -1) << code;
    }
  }
  EXPECT_EQ(empty, expected);
}

TEST(ErrorTable, SampledTexts) {
  struct Case {
    int32_t code;
    const char* text;
  };
  const Case cases[] = {
      {0, "No error"},
      {3, "Can't open file"},
      {4, "Error reading header"},
      {9, "Error in xdata read malloc"},
      {38, "Attempt to allocate 0 bytes"},
      {45, "Error loading linetypes"},
      {59, "Can't resolve header layer"},
      {97, "Error deleting entity xdata"},
      {102, "Error freeing regapp"},
      {181, "Error allocating temporary header"},
      {182, "Unable to open init file"},
      {183, "Incorrect init file version"},
      {280, "Can't read dicitem blob"},
      {286, "R14 beta format files are not supported"},
      {293, "Error allocating shapefile"},
      {294, "Can't init shfile system"},
      {308, "Attempt to add block with duplicate name"},
      {309, "Error number out of range"},
      {310, "Error number out of range"},
      {-1, "Error number out of range"},
  };
  for (const Case& c : cases) EXPECT_EQ(hctErrorText(c.code), c.text) << c.code;
}

TEST(ErrorTable, OpeningsAreStoredOnce) {
  EXPECT_STREQ(hctErrorOpenings[6], "Can't ");
  EXPECT_EQ(hctErrorMessages[3].opening, 6);
  EXPECT_STREQ(hctErrorMessages[3].text, "open file");
  EXPECT_EQ(hctErrorMessages[182].opening, -1);
}
