// The two settings of a view's linetyper: handed through unchanged, each apart from the
// other, and kept across updates.
#include <gtest/gtest.h>

#include "kit/gs/base_view.h"
#include "kit/gs/tests/gs_fixture.h"

namespace {

using ViewLinetyperTest = GsTest;

TEST_F(ViewLinetyperTest, TheTwoSettingsAreStoredApartAndKeptAcrossAnUpdate) {
  QvGsViewPtr view = addedView();
  EXPECT_FALSE(view->linetyperSwitch1());
  EXPECT_FALSE(view->linetyperSwitch2());
  const struct {
    bool first, second;
  } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
  for (const auto& c : cases) {
    view->setLinetyperSwitch1(c.first);
    view->setLinetyperSwitch2(c.second);
    view->update();
    EXPECT_EQ(view->linetyperSwitch1(), c.first) << c.first << c.second;
    EXPECT_EQ(view->linetyperSwitch2(), c.second) << c.first << c.second;
  }
}

}  // namespace
