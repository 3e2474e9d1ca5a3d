// Handles written and read as hexadecimal text.
#include "kit/db/core/ids/handle_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(HandleText, WrittenWithoutLeadingZerosAndReadInEitherCase) {
  struct Case {
    QvDbHandle handle;
    const char* text;
  } written[] = {{0, "0"}, {31, "1F"}, {256, "100"}, {QvDbHandle(10) << 32, "A00000000"},
                 {~QvDbHandle(0), "FFFFFFFFFFFFFFFF"}};
  for (const Case& c : written) {
    EXPECT_EQ(std::string(qvHandleHexText(c.handle).narrowText()), c.text);
    EXPECT_EQ(qvHandleFromHexText(c.text), c.handle);
    // Narrow text and QvString take separate overloads, which must agree.
    EXPECT_EQ(qvHandleFromHexText(QvString(c.text, 0)), c.handle);
  }
  struct Read {
    const char* text;
    QvDbHandle handle;
  } read[] = {{"1f", 31}, {"1G", 16}, {"", 0}, {"10000000000000001F", 0x1F}, {"-1", 0x1}};
  // A character that is no hex digit counts as a zero digit, so "1G" is 1 * 16 + 0 = 16 and "-1"
  // is 1. Excess leading digits fall off the top, leaving the low 64 bits.
  for (const Read& c : read) {
    EXPECT_EQ(qvHandleFromHexText(c.text), c.handle) << c.text;
    EXPECT_EQ(qvHandleFromHexText(QvString(c.text, 0)), c.handle) << c.text;
  }
  // The cast selects the narrow overload; null reads as 0.
  EXPECT_EQ(qvHandleFromHexText(static_cast<const char*>(nullptr)), 0u);
}
