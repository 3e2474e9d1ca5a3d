/*
 * Checks the progress line's text for given percentages and the exact bytes written to a stream as
 * the percentage changes.
 */
#include "frontend/fonts/load_progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(LoadProgress, TextOfAPercentage) {
  struct Case {
    int16_t percent;
    const char* expected;
  };
  const Case cases[] = {
      {-5, "Now Loading:"}, {0, "Now Loading:"},   {3, "Now Loading:>>>"},
      {99, nullptr},        {100, "Load Complete"}, {130, "Load Complete"},
  };
  for (const Case& c : cases) {
    // A null expectation stands for the bar of 99 marks, built here rather than spelled out.
    const std::string expected =
        c.expected != nullptr ? c.expected : "Now Loading:" + std::string(99, '>');
    EXPECT_EQ(LoadProgressText(c.percent), expected) << c.percent;
  }
}

TEST(LoadProgress, ShownOnlyOnAConsole) {
  std::ostringstream console;
  SetLoadProgressOutput(nullptr);  // dialog or "/Hide"
  ShowLoadProgress(50);
  SetLoadProgressOutput(&console);
  // The repeated 2 writes nothing; 100 ends its line, so the 3 after it needs no blanks, while 1
  // needs two.
  for (int16_t percent : {0, 2, 2, 100, 3, 1}) ShowLoadProgress(percent);
  SetLoadProgressOutput(nullptr);
  ShowLoadProgress(7);
  EXPECT_EQ(console.str(),
            "\rNow Loading:\rNow Loading:>>\rLoad Complete \n"
            "\rNow Loading:>>>\rNow Loading:>  ");  // blanks cover the longer line
}

}  // namespace
