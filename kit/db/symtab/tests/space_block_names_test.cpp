#include <gtest/gtest.h>

#include "kit/db/symtab/symbol_tables.h"

namespace {

// A paper layout's block is "*Paper_Space" followed by digits only, in any letter case; a
// plain block whose name merely begins so, or a numbered model space name, is none.
TEST(SpaceBlockNames, PaperLayoutBlockIsPaperSpaceWithDigitsOnly) {
  const struct {
    const char16_t* name;
    bool paperLayout;
  } cases[] = {
      {u"*Paper_Space", true},   {u"*Paper_Space0", true},  {u"*PAPER_SPACE12", true},
      {u"*Paper_SpaceX", false}, {u"*Paper_Space_1", false}, {u"*Paper_Space7A", false},
      {u"*Model_Space1", false}, {u"*Model_Space", false},  {u"*Paper_Spac", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    EXPECT_EQ(qvIsPaperLayoutBlockName(QvString(c.name)), c.paperLayout);
  }
}

}  // namespace
