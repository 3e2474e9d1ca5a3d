// What a save in an older version cannot keep of a drawing is told: the header variables the
// version's header has no place for and no dictionary variable keeps, once per save with their
// names; those a dictionary variable keeps come back when the file is read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/db/core/tests/recording_services.h"
#include "kit/db/module/tests/kwrite_support.h"

namespace {

class KwriteOlderVersionLossesTest : public KwriteTest {
 protected:
  // The warnings told that name header variables.
  std::vector<std::u16string> headerWarnings() const {
    std::vector<std::u16string> found;
    for (const std::u16string& warning : services_.warnings)
      if (warning.find(u"eader variable") != std::u16string::npos) found.push_back(warning);
    return found;
  }

  QvStaticRxObject<RecordingServices> services_;
};

TEST_F(KwriteOlderVersionLossesTest, HeaderVariablesAnOlderVersionHasNoPlaceForAreToldWithTheirNames) {
  const std::u16string noPlace = u": a file of this version has no place for ";
  const struct {
    const char* name;
    int version;
    int fileType;  // 0 DWG, 1 DXF
    std::u16string told;  // empty: every value kept
  } cases[] = {
      {"R2004 DWG", kQvDwgVersionR2004, 0,
       u"4 header variables saved without their values" + noPlace +
           u"PSOLWIDTH, LATITUDE, LONGITUDE, DIMTXTDIRECTION, and a reader takes their defaults"},
      {"R2004 DXF", kQvDwgVersionR2004, 1,
       u"4 header variables saved without their values" + noPlace +
           u"PSOLWIDTH, LATITUDE, LONGITUDE, DIMTXTDIRECTION, and a reader takes their defaults"},
      {"R2000 DWG: PSOLWIDTH and SORTENTS kept as dictionary variables", kQvDwgVersionR2000, 0,
       u"3 header variables saved without their values" + noPlace +
           u"LATITUDE, LONGITUDE, DIMTXTDIRECTION, and a reader takes their defaults"},
      {"R2007 DXF", kQvDwgVersionR2007, 1,
       u"Header variable DIMTXTDIRECTION saved without its value: a file of this version has no place for it, and a "
       u"reader takes its default"},
      {"R2010 DWG", kQvDwgVersionR2010, 0, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services_.warnings.clear();
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    kwriteBytes(*database, kQvDwgVersionR2004);
    EXPECT_EQ(headerWarnings(), std::vector<std::u16string>{}) << "a new drawing's values are the defaults";
    database->assignLATITUDE(48.1);
    database->assignLONGITUDE(11.5);
    database->assignDIMTXTDIRECTION(1);
    database->assignSORTENTS(31);
    database->assignPSOLWIDTH(0.5);
    services_.warnings.clear();
    std::vector<std::uint8_t> bytes =
        c.fileType == 0 ? kwriteBytes(*database, c.version) : kwriteDxfBytes(*database, c.version);
    std::vector<std::u16string> expected;
    if (!c.told.empty()) expected.push_back(c.told);
    EXPECT_EQ(headerWarnings(), expected);
    QvDbDatabasePtr copy;
    ASSERT_EQ(loaderCodeOf([&] { copy = loaderRead(bytes, false); }), 0);
    EXPECT_EQ(copy->valueSORTENTS(), 31);
    EXPECT_EQ(copy->valuePSOLWIDTH(), c.version == kQvDwgVersionR2004 ? 0.25 : 0.5);
    EXPECT_EQ(copy->valueLATITUDE(), c.version >= kQvDwgVersionR2007 ? 48.1 : 37.795);
  }
}

}  // namespace
