#include <gtest/gtest.h>

#include "kit/db/core/filers/filer.h"
#include "kit/db/dwg/dwg_file_controller.h"

namespace {

// A controller answers its version, and its maintenance release into the place a caller gives
// (a release of 0 too, over whatever the place held); asking without a place, before and after,
// answers the same version and leaves the caller's place as the last answer put it.
TEST(DwgFileController, AnswersTheMaintenanceReleaseWhereAsked) {
  const struct {
    const char* name;
    bool set;
    int version;
    int maintenance;
  } cases[] = {
      {"a new controller", false, kQvDwgVersionNewest, kQvDwgMaintenanceNewest},
      {"R2000, release 0", true, kQvDwgVersionR2000, 0},
      {"2004, release 4", true, kQvDwgVersionR2004, 4},
      {"2007, release 107", true, kQvDwgVersionR2007, 107},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvStaticRxObject<QvDwgFileController> controller;
    if (c.set) controller.setDwgVersion(c.version, c.maintenance);
    EXPECT_EQ(controller.dwgVersion(), c.version);
    int place = -1;
    EXPECT_EQ(controller.dwgVersion(&place), c.version);
    EXPECT_EQ(place, c.maintenance);
    place = -1;
    EXPECT_EQ(controller.dwgVersion(nullptr), c.version);
    EXPECT_EQ(place, -1);
    EXPECT_EQ(controller.dwgVersion(&place), c.version);
    EXPECT_EQ(place, c.maintenance);
  }
}

}  // namespace
