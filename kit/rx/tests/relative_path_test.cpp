// Collapsing dot segments and relative folder paths over backslash-separated names.
#include <gtest/gtest.h>

#include "kit/rx/relative_path.h"

namespace relative_path_tests {

TEST(RelativePath, CollapsesDotSegments) {
  const struct {
    const char16_t* path;
    // False when a ".." has no folder left to remove. The path still keeps the steps done before
    // that: the last row loses "a" and then stops at the second "..".
    bool collapsed;
    const char16_t* result;
  } cases[] = {
      {u"C:\\a\\b\\..\\c", true, u"C:\\a\\c"},
      {u"C:\\a\\.\\b", true, u"C:\\a\\b"},
      {u"C:\\a\\b\\c\\..\\..\\d", true, u"C:\\a\\d"},
      {u"C:\\a\\.\\.\\b\\..\\c", true, u"C:\\a\\c"},
      {u"C:/a/../b", true, u"C:/a/../b"},
      {u"\\..\\x", false, u"\\..\\x"},
      {u"C:\\a\\..\\..\\x", false, u"C:\\..\\x"},
  };
  for (const auto& c : cases) {
    // The call changes the path in place, so the failure message below builds its own from the
    // original text.
    QvString path(c.path);
    EXPECT_EQ(qvCollapseDotSegments(path), c.collapsed) << QvString(c.path).length();
    EXPECT_EQ(path, QvString(c.result));
  }
}

TEST(RelativePath, RelativeFolderPaths) {
  const struct {
    const char16_t* base;
    const char16_t* target;
    const char16_t* relative;  // null: none
  } cases[] = {
      {u"C:\\a\\b\\c", u"C:\\a\\x", u"..\\..\\x\\"},
      {u"C:\\a", u"C:\\a\\b", u".\\b\\"},
      {u"C:\\a", u"C:\\a", u".\\"},
      {u"C:\\a\\b", u"C:\\a", u"..\\"},
      {u"C:\\a\\", u"C:\\a\\b\\c\\", u".\\b\\c\\"},  // closing backslashes open no component
      {u"C:\\a", u"D:\\a", nullptr},
      {u"C:\\A", u"c:\\A", nullptr},
      {u"", u"C:\\a", nullptr},
  };
  for (const auto& c : cases) {
    // The starting text shows that a failed call leaves the output alone.
    QvString out(u"untouched");
    const bool made = qvRelativeFolderPath(QvString(c.base), QvString(c.target), out);
    EXPECT_EQ(made, c.relative != nullptr);
    EXPECT_EQ(out, QvString(c.relative != nullptr ? c.relative : u"untouched"));
  }
}

}  // namespace relative_path_tests
