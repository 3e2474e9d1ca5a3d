/*
 * Checks the code, the text and the chain of causes that errors carry, also when the message
 * formatter throws or memory runs out. The text is formatted when description() is called, not
 * when the error is made, so changing the formatter hook affects errors that already exist. Copies
 * of an error share their causes.
 */
#include "kit/rx/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kit/rx/message_table.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/rx/system_services.h"

namespace {

TEST(Errors, CodesAndDescriptionsOfTheErrorClasses) {
  struct Case {
    // Held by value as the base class, so the derived errors in the table are sliced when stored.
    // Their code and their added text, such as a file name, must survive that.
    QvError error;
    QvResultCode code;
    std::u16string description;
  };
  const Case cases[] = {
      {QvError(28), 28, u"Invalid index"},
      {QvError_InvalidIndex(), 28, u"Invalid index"},
      {QvError_InvalidKey(), 38, u"Invalid Key"},
      {QvError_NotBuilt("the R12 loaders"), 3, u"Not implemented yet: the R12 loaders"},
      {QvError_About(21, QvString(u"the model space block")), 21, u"Null object Id: the model space block"},
      {QvError_FileNotFound(QvString(u"a.dwg")), 57, u"File not found: \"a.dwg\""},
      {QvError_FileException(48, QvString(u"b.dxf")), 48, u"Can't open file: \"b.dxf\""},
      {QvError_FileException::fromErrno(48, QvString(u"c.dwg"), ENOENT), 48,
       u"Can't open file: \"c.dwg\" (No such file or directory)"},
      {QvError(814), 814, u"Duplicate ownership of reference <?>"},
      {QvError(qvFirstCodePastTable()), qvFirstCodePastTable(), qvUnknownMessageText(qvFirstCodePastTable())},
      {QvError(0xFFFFFFFFu), 0xFFFFFFFFu, u"Unknown message (code: -1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.error.code(), c.code);
    EXPECT_EQ(qvText(c.error.description()), c.description);
  }
}

TEST(Errors, WhatNamesTheCodeWithoutTheMessageTable) {
  // Any use of the message table now throws 254, so what() passes only if it builds its text from
  // the code alone.
  qvSystemHooks().messageFormatter = [](QvResultCode, QvFormatArgs) -> QvString { throw QvError(254); };
  const QvError error(63);
  EXPECT_STREQ(error.what(), "kit error 63");
  EXPECT_EQ(qvCodeThrownBy([&] { error.description(); }), 254u);
  // The hook is shared by the whole process and must be cleared before the next description is
  // asked for, here or in a later test.
  qvSystemHooks().messageFormatter = nullptr;
  EXPECT_EQ(error.description(), u"Not that kind of class");
}

TEST(Errors, CausesChainNearestFirstAndCopiesShareTheChain) {
  QvError outer(50);
  // Copied before any cause is set, yet it must show the causes given to outer later.
  const QvError copy = outer;
  QvError middle(48);
  middle.setPreviousError(QvError_FileNotFound(QvString(u"a.dwg")));
  outer.setPreviousError(middle);
  const char16_t* expected =
      u"File write error\n Previous error: Can't open file\n Previous error: File not found: "
      u"\"a.dwg\"";
  EXPECT_EQ(outer.description(), expected);
  EXPECT_EQ(copy.description(), expected);

  // Setting the cause on a copy changes what the original sees.
  QvError second = copy;
  // The new cause replaces the whole earlier chain, so neither code 48 nor the file name is left
  // in the text.
  second.setPreviousError(QvError(5));
  EXPECT_EQ(outer.description(), u"File write error\n Previous error: Invalid input");
}

TEST(Errors, ACauseChainNeverLoops) {
  QvError first(4);
  QvError second(5);
  second.setPreviousError(first);
  first.setPreviousError(second);  // would close a loop: refused
  first.setPreviousError(first);
  // Both refused calls leave first without a cause, while second keeps the one it had.
  EXPECT_EQ(first.description(), u"Not applicable");
  EXPECT_EQ(second.description(), u"Invalid input\n Previous error: Not applicable");
}

TEST(Errors, MadeUnderExhaustedMemoryStillCarryTheirCode) {
  QvFailingAllocation fail;
  const QvError error(9);
  // The context could not be allocated, and the constructor does not throw for that. The code and
  // what() must therefore work without a context.
  EXPECT_EQ(error.context(), nullptr);
  EXPECT_EQ(error.code(), 9u);
  EXPECT_STREQ(error.what(), "kit error 9");
  qvMemFailAllocation(0);
  EXPECT_EQ(error.description(), u"Out of memory");
}

}  // namespace
