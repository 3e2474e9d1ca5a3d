// The dimension values kept as "ACAD_DSTYLE_" extended data: written by their setters as the
// pairs older files hold, read back, their defaults without a key, and a value of another kind
// read as the default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/dims/dimension_kinds.h"
#include "kit/db/entities/tests/entity_test_support.h"

namespace {

class DimensionExtensionKeysTest : public EntityTest {
 protected:
  // The type codes of the application's data after its application item.
  static std::vector<int> codesOf(const QvDbDimension& dimension, const char16_t* application) {
    std::vector<int> codes;
    const QvResBufPtr chain = dimension.xData(QvString(application));
    for (QvResBufPtr item = chain ? chain->next() : QvResBufPtr(); item; item = item->next()) {
      codes.push_back(item->typeCode());
      if (item->typeCode() == 1070 && codes.size() % 2 == 1) codes.back() = 10000 + item->getInt16();
    }
    return codes;
  }
};

}  // namespace

TEST_F(DimensionExtensionKeysTest, ValuesGoInAndComeBack) {
  QvSmartPtr<QvDbRotatedDimension> dimension = make<QvDbRotatedDimension>();
  EXPECT_FALSE(dimension->inspectionEnabled());
  EXPECT_EQ(dimension->jogSymbolHeight(), 5.0);
  EXPECT_FALSE(dimension->radialExtensionOn());
  EXPECT_EQ(dimension->jogSymbolPosition(), QvGePoint3d());

  dimension->assignInspection(true, 0x12, u"LABEL", u"100%");
  dimension->assignJogSymbol(true, {1.0, 2.0, 3.0});
  dimension->assignJogSymbolHeight(1.5);
  dimension->assignAngularExtensionOn(true);
  dimension->assignRadialExtension(true, 0.25, 1.5);
  EXPECT_TRUE(dimension->inspectionEnabled());
  EXPECT_EQ(dimension->inspectionFlags(), 0x12);
  EXPECT_EQ(dimension->inspectionFirstText(), QvString(u"LABEL"));
  EXPECT_EQ(dimension->inspectionSecondText(), QvString(u"100%"));
  EXPECT_TRUE(dimension->jogSymbolVisible());
  EXPECT_EQ(dimension->jogSymbolPosition(), QvGePoint3d(1.0, 2.0, 3.0));
  EXPECT_EQ(dimension->jogSymbolHeight(), 1.5);
  EXPECT_TRUE(dimension->angularExtensionOn());
  EXPECT_TRUE(dimension->radialExtensionOn());
  EXPECT_EQ(dimension->radialExtensionStart(), 0.25);
  EXPECT_EQ(dimension->radialExtensionEnd(), 1.5);

  // The pairs an older file holds: the code (shown as 10000 + code), then the value's type.
  EXPECT_EQ(codesOf(*dimension, u"ACAD_DSTYLE_DIMINSPECT"),
            (std::vector<int>{10393, 1070, 10394, 1070, 10395, 1000, 10396, 1000}));
  EXPECT_EQ(codesOf(*dimension, u"ACAD_DSTYLE_DIMJAG_POSITION"), (std::vector<int>{10387, 1070, 10389, 1010}));
  EXPECT_EQ(codesOf(*dimension, u"ACAD_DSTYLE_DIMRADIAL_EXTENSION"),
            (std::vector<int>{10388, 1040, 10390, 1040, 10387, 1070}));

  dimension->assignInspection(false, 0, u"", u"");
  EXPECT_FALSE(dimension->inspectionEnabled());
}

// A value of another kind than the key's reads as the default (a text for the jog height, a real
// for the angular switch).
TEST_F(DimensionExtensionKeysTest, AValueOfAnotherKindReadsAsTheDefault) {
  QvSmartPtr<QvDbRotatedDimension> dimension = make<QvDbRotatedDimension>();
  const auto give = [&](const char16_t* application, int code, const QvResBufPtr& value) {
    database_->registerApplication(QvString(application));
    QvResBufPtr head = QvResBuf::create(1001);
    head->setString(QvString(application));
    head->setNext(qvNewResBufInt16(1070, std::int16_t(code)).get())->setNext(value.get());
    dimension->setXData(head.get());
  };
  QvResBufPtr text = QvResBuf::create(1000);
  text->setString(u"2.0");
  give(u"ACAD_DSTYLE_DIMJAG", 388, text);
  EXPECT_EQ(dimension->jogSymbolHeight(), 5.0);
  give(u"ACAD_DSTYLE_DIMANGULAR_EXTENSION", 387, qvNewResBufDouble(1040, 1.0));
  EXPECT_FALSE(dimension->angularExtensionOn());
  give(u"ACAD_DSTYLE_DIMJAG_POSITION", 389, qvNewResBufDouble(1040, 1.0));
  EXPECT_EQ(dimension->jogSymbolPosition(), QvGePoint3d());
}
