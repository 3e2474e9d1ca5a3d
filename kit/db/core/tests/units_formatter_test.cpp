// The database's units formatter: texts by the drawing's unit variables (read on every call),
// user angles by ANGBASE and ANGDIR, points through the current UCS, and the default texts of
// result buffers.
#include "kit/db/core/database/units_formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/error.h"

namespace units_formatter_tests {

constexpr double kPi = 3.141592653589793;

std::u16string str(const QvString& text) { return std::u16string(text.c_str(), text.length()); }

class UnitsFormatter : public DatabaseObjectTest {
 protected:
  void SetUp() override {
    DatabaseObjectTest::SetUp();
    QvResBuf::registerClass();
    database_ = newDatabase();
    // A plain pointer into the database, through which the tests set header variables directly; it
    // holds only as long as database_ does.
    record_ = database_->databaseImpl();
  }
  void TearDown() override {
    // The steps mirror SetUp in reverse: the database goes while the class registered for it and
    // the base fixture's set-up are still there.
    database_ = QvDbDatabasePtr();
    QvResBuf::unregisterClass();
    DatabaseObjectTest::TearDown();
  }
  QvDbUnitsFormatter& formatter() { return *database_->unitsFormatter(); }
  QvDbDatabasePtr database_;
  QvDbDatabaseImpl* record_ = nullptr;
};

// 14.5 is one foot of 12 plus 2.5, and unitmode 1 moves the dash from after the feet to before the
// fraction. The formatter is not told of the changes in between, so a value cached at its creation
// would fail here.
TEST_F(UnitsFormatter, TextsFollowTheDrawingsUnitVariablesOnEveryCall) {
  record_->header.lunits = 4;
  record_->header.luprec = 4;
  record_->dimzin = 0;
  EXPECT_EQ(str(formatter().formatLinear(14.5)), u"1'-2 1/2\"");
  record_->header.unitmode = 1;
  EXPECT_EQ(str(formatter().formatLinear(14.5)), u"1'2-1/2\"");
  EXPECT_EQ(formatter().unformatLinear(u"1'2-1/2\""), 14.5);
  record_->header.lunits = 2;
  record_->header.luprec = 2;
  EXPECT_EQ(str(formatter().formatPoint(QvGePoint3d(1, -2.5, 0))), u"1.00,-2.50,0.00");
  // A missing third coordinate reads as 0, while a fourth one is refused instead of being ignored.
  EXPECT_EQ(formatter().unformatPoint(u"1.5,2"), QvGePoint3d(1.5, 2, 0));
  EXPECT_THROW(formatter().unformatPoint(u"1,2,3,4"), QvError);
  record_->header.aunits = 2;
  record_->header.auprec = 1;
  EXPECT_EQ(str(formatter().formatAngle(kPi / 2)), u"100.0g");
  EXPECT_NEAR(formatter().unformatAngle(u"100g"), kPi / 2, 1e-12);
}

// Counterclockwise the user angle is the angle less the base, pi - pi/2; clockwise it is the base
// less the angle, pi/2 - 0.
TEST_F(UnitsFormatter, UserAnglesTurnByTheBaseAndDirection) {
  record_->header.angbase = kPi / 2;
  EXPECT_NEAR(formatter().toUserAngle(kPi), kPi / 2, 1e-12);
  EXPECT_NEAR(formatter().fromUserAngle(kPi / 2), kPi, 1e-12);
  record_->header.angdir = true;  // clockwise
  EXPECT_NEAR(formatter().toUserAngle(0.0), kPi / 2, 1e-12);  // east lies a quarter turn clockwise of north
  EXPECT_NEAR(formatter().fromUserAngle(kPi / 2), 0.0, 1e-12);
  // -1.0 has to come back as itself, so wrapping the result into 0 to 2 pi would fail.
  for (double angle : {0.3, 2.0, -1.0})
    EXPECT_NEAR(formatter().fromUserAngle(formatter().toUserAngle(angle)), angle, 1e-12);
}

TEST_F(UnitsFormatter, PointsMapThroughTheCurrentUcs) {
  record_->storeHeaderUCSORG(QvGePoint3d(10, 0, 0));
  record_->storeHeaderUCSXDIR(QvGeVector3d(0, 1, 0));
  record_->storeHeaderUCSYDIR(QvGeVector3d(-1, 0, 0));
  // The origin plus 1 along world Y plus 2 along world -X gives (10 - 2, 0 + 1, 3) = (8, 1, 3);
  // the cross product of the two directions leaves Z as it is in the world.
  const QvGePoint3d world = formatter().ucsToWcs(QvGePoint3d(1, 2, 3));
  EXPECT_TRUE(world == QvGePoint3d(8, 1, 3)) << world.x << " " << world.y << " " << world.z;
  EXPECT_TRUE(formatter().wcsToUcs(world) == QvGePoint3d(1, 2, 3));
}

TEST_F(UnitsFormatter, ResultBuffersHaveDefaultTexts) {
  record_->header.lunits = 2;
  record_->header.luprec = 1;
  record_->header.aunits = 0;
  record_->header.auprec = 2;
  record_->header.angbase = kPi / 2;
  struct Case {
    int code;
    void (*fill)(QvResBuf&);
    const char16_t* text;
  };
  // The code, not the value, picks the form: pi is 90.00 under 5004, which takes off the base of
  // pi/2, and 180.00 under 5008, which does not. 5001 prints four decimals although luprec is 1,
  // and 5002 leaves out the z that 5009 prints.
  const Case cases[] = {
      {5003, [](QvResBuf& b) { b.setInt16(-7); }, u"-7"},
      {290, [](QvResBuf& b) { b.setBool(true); }, u"ON"},
      {5001, [](QvResBuf& b) { b.setDouble(2.5); }, u"2.5000"},
      {5002, [](QvResBuf& b) { b.setPoint3d(QvGePoint3d(1, 2, 3)); }, u"1.0,2.0"},
      {5009, [](QvResBuf& b) { b.setPoint3d(QvGePoint3d(1, 2, 3)); }, u"1.0,2.0,3.0"},
      {5004, [](QvResBuf& b) { b.setDouble(kPi); }, u"90.00"},
      {5008, [](QvResBuf& b) { b.setDouble(kPi); }, u"180.00"},
      {5005, [](QvResBuf& b) { b.setString(u"text"); }, u"text"},
      {5011, [](QvResBuf& b) { b.setColor(QvCmColor(kQvColorByBlock)); }, u"BYBLOCK"},
  };
  for (const Case& c : cases) {
    QvSmartPtr<QvResBuf> buffer = QvResBuf::create(c.code);
    c.fill(*buffer);
    EXPECT_EQ(str(qvFormatResBufValue(database_.get(), *buffer)), c.text) << c.code;
  }
}

}  // namespace units_formatter_tests
