// Backgrounds: their records through DWG (opened by their version) and DXF (strictly in order),
// and a sky whose sun is gone.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/render/background.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/rx/tests/kit_test_support.h"

namespace background_tests {

class BackgroundTest : public ObjectTest {};

TEST_F(BackgroundTest, EveryKindComesBackThroughDwgAndDxf) {
  QvDbGradientBackgroundPtr gradient = add<QvDbGradientBackground>();
  gradient->backgroundImpl()->gradientColor2 = 0xC2102030u;
  gradient->backgroundImpl()->gradientReal3 = 0.25;
  QvDbImageBackgroundPtr image = add<QvDbImageBackground>();
  image->backgroundImpl()->imageFileName = u"sky.jpg";
  image->backgroundImpl()->imageFlag2 = true;
  QvDbGroundPlaneBackgroundPtr ground = add<QvDbGroundPlaneBackground>();
  ground->backgroundImpl()->groundColor6 = 0xC3000005u;
  QvDbSunPtr sun = add<QvDbSun>();
  QvDbSkyBackgroundPtr sky = add<QvDbSkyBackground>();
  sky->backgroundImpl()->sunId = sun->objectId();

  // Pins the order as well as the set of groups, since reading is strict about the sequence.
  EXPECT_EQ(ownCodes(dxfItems(*gradient)), (std::vector<int>{90, 91, 92, 140, 141, 142}));
  // Both formats face the same expectations, and the values differ from those of a new object, so
  // a field lost in either one shows.
  for (QvDbGradientBackgroundPtr copy : {dwgRecordCopy(*gradient), dxfObject<QvDbGradientBackground>(dxfItems(*gradient))}) {
    EXPECT_EQ(copy->backgroundImpl()->gradientColor2, 0xC2102030u);
    EXPECT_EQ(copy->backgroundImpl()->gradientReal3, 0.25);
  }
  for (QvDbImageBackgroundPtr copy : {dwgRecordCopy(*image), dxfObject<QvDbImageBackground>(dxfItems(*image))}) {
    EXPECT_EQ(copy->backgroundImpl()->imageFileName, QvString(u"sky.jpg"));
    EXPECT_TRUE(copy->backgroundImpl()->imageFlag2);
    // Not set above: the default has to survive the trip too.
    EXPECT_EQ(copy->backgroundImpl()->imageReal4, 1.0);
  }
  EXPECT_EQ(dwgRecordCopy(*ground)->backgroundImpl()->groundColor6, 0xC3000005u);
  EXPECT_EQ(dwgRecordCopy(*sky)->backgroundImpl()->sunId, sun->objectId());
  EXPECT_EQ(add<QvDbSolidBackground>()->backgroundImpl()->solidColor, kQvBlackColorWord);
}

TEST_F(BackgroundTest, ALaterDwgVersionIsNotReadAndDxfStopsAtTheFirstGroupOutOfOrder) {
  KindedCopyFiler filer(kQvCopyFiler, kR2000);
  // The qualified call writes the base class's part alone, so that the test can follow it with a
  // version and a value of its own.
  add<QvDbSolidBackground>()->QvDbObject::writeDwgFields(&filer);
  filer.writeInt32(2);
  filer.writeInt32(0x12345678);
  filer.seek(0, 0);
  QvDbSolidBackgroundPtr later = add<QvDbSolidBackground>();
  later->backgroundImpl()->solidColor = 0xC2FF0000u;
  // A later version is no error. The colour set beforehand must stay, and 0x12345678 must not be
  // taken for it.
  EXPECT_EQ(later->readDwgFields(&filer), 0u);
  EXPECT_EQ(later->backgroundImpl()->solidColor, 0xC2FF0000u);

  QvDbGradientBackgroundPtr gradient = add<QvDbGradientBackground>();
  gradient->backgroundImpl()->gradientColor3 = 0xC2000001u;
  // Cuts the record after group 92 and puts 143 where 140 belongs.
  std::vector<RecordedItem> items = dxfItems(*gradient);
  while (items.back().code != 92) items.pop_back();
  RecordedItem stray;
  stray.code = 143;
  items.push_back(stray);
  MarkerDxfFiler dxf;
  dxf.version = kR2000;
  dxf.items = items;
  QvDbGradientBackgroundPtr read = add<QvDbGradientBackground>();
  EXPECT_EQ(read->readDxfFields(&dxf), eQvBadDxfSequence);
  // What was read ahead of the stray group is kept, although the read as a whole fails.
  EXPECT_EQ(read->backgroundImpl()->gradientColor3, 0xC2000001u);
}

TEST_F(BackgroundTest, ASkyWhoseSunIsErasedReadsWithoutSun) {
  QvDbSunPtr sun = add<QvDbSun>();
  QvDbSkyBackgroundPtr sky = add<QvDbSkyBackground>();
  sky->backgroundImpl()->sunId = sun->objectId();
  const std::vector<RecordedItem> items = dxfItems(*sky);
  // Read while the sun still exists, the items do give its id, so the null id below can only come
  // from the erase.
  EXPECT_EQ(dxfObject<QvDbSkyBackground>(items)->backgroundImpl()->sunId, sun->objectId());
  // The recorded items stay the same; only the state of the object they refer to changes.
  sun->erase(true);
  EXPECT_TRUE(dxfObject<QvDbSkyBackground>(items)->backgroundImpl()->sunId.isNull());
}

}  // namespace background_tests
