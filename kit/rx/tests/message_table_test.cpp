/*
 * Pins the message table from three sides: sampled rows in full, a sweep over its whole range of
 * codes, and formatting with arguments. qvMessageTableEntry gives the raw text, in which places
 * such as %d and %ls still stand, and qvFormatMessageFromTable fills them in. The sweep and the
 * unknown-code check take the table's size from qvFirstCodePastTable, so they follow it as it
 * grows.
 */
#include "kit/rx/message_table.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/rx/tests/kit_test_support.h"

TEST(MessageTable, SampledRowsAreTheTextsByteForByte) {
  const std::pair<QvResultCode, std::u16string> rows[] = {
      {0, u"No error"},
      {3, u"Not implemented yet"},
      {5, u"Invalid input"},
      {61, u"Not opened for read"},
      {62, u"Not opened for write"},
      {63, u"Not that kind of class"},
      {254, u"Not initialized yet"},
      {297, u"Codepage not found"},
      {312, u"Extended error"},
      {348, u"FileNotFound" + std::u16string(15, u' ')},
      {448, u"Hidden layer not allowed"},
      {449, u"Layout %d"},
      {784, u"Module %ls has incompatible version"},
      {786, u"Object of class %ls can't be cast to %ls."},
      {814, u"Duplicate ownership of reference %ls"},
  };
  for (const auto& [code, text] : rows) {
    SCOPED_TRACE(code);
    // A null entry has to end the test here, because the next line builds a string from the
    // pointer.
    ASSERT_NE(qvMessageTableEntry(code), nullptr);
    EXPECT_EQ(std::u16string(qvMessageTableEntry(code)), text);
  }
}

TEST(MessageTable, HoldsATextForEveryCodeBelowItsSizeAndPaddedRowsKeepTheirBlanks) {
  const QvResultCode past = qvFirstCodePastTable();
  EXPECT_GE(past, 843u);  // rows keep their numbers and are never taken out: the table only grows
  for (QvResultCode code = 0; code < past; ++code)
    ASSERT_NE(qvMessageTableEntry(code), nullptr) << code;
  // The size is itself the first code without a text; the second check tries a code far beyond it.
  EXPECT_EQ(qvMessageTableEntry(past), nullptr);
  EXPECT_EQ(qvMessageTableEntry(0xFFFFFFFFu), nullptr);
  // Rows 344 to 391 are padded with blanks to fixed widths (27 units up to 364, then 31).
  for (QvResultCode code = 344; code <= 391; ++code) {
    const std::u16string text = qvMessageTableEntry(code);
    // Code 364 is the last of the narrow rows and 365 the first of the wide ones. Row 348 is 12
    // letters and 15 blanks, 27 units.
    EXPECT_EQ(text.size(), code <= 364 ? 27u : 31u) << code;
    EXPECT_EQ(text.back(), u' ') << code;
  }
  // The rows on either side show that the padding starts and stops exactly at 344 and 391.
  EXPECT_NE(std::u16string(qvMessageTableEntry(343)).back(), u' ');
  EXPECT_NE(std::u16string(qvMessageTableEntry(392)).back(), u' ');
}

TEST(MessageTable, FormatsEntriesWithTheirArgumentsAndNamesUnknownCodes) {
  const QvFormatArg page[] = {3};
  EXPECT_EQ(qvFormatMessageFromTable(449, page), u"Layout 3");
  const QvFormatArg names[] = {u"AcDbLine", u"AcDbCircle"};
  EXPECT_EQ(qvFormatMessageFromTable(786, names),
            u"Object of class AcDbLine can't be cast to AcDbCircle.");
  EXPECT_EQ(qvText(qvFormatMessageFromTable(qvFirstCodePastTable())), qvUnknownMessageText(qvFirstCodePastTable()));
  // A format text given fewer arguments than it asks for never reads beyond them.
  EXPECT_EQ(qvFormatMessageFromTable(786), u"Object of class <?> can't be cast to <?>.");
}
