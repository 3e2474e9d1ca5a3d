// The converters between the getters' form and the users' form.
#include <gtest/gtest.h>

#include "kit/db/sysvars/tests/sysvar_test_support.h"

namespace {

TEST_F(SysVars, ConvertersShowIdsFlagsAndCodesAsUsersReadThem) {
  EXPECT_EQ(narrow(shown(u"DIMSTYLE")->getString()), "Standard");
  EXPECT_EQ(narrow(shown(u"CLAYER")->getString()), "0");
  EXPECT_EQ(narrow(shown(u"CECOLOR")->getString()), "BYLAYER");
  // The getter gives a flag; the converter changes both the type and the value, so that true reads
  // as the 16-bit integer 1.
  const QvResBufPtr flag = shown(u"DIMSHO");
  EXPECT_EQ(flag->typeCode(), kQvSysVarInt16);
  EXPECT_EQ(flag->getInt16(), 1);
  EXPECT_EQ(narrow(shown(u"DIMDSEP")->getString()), ".");

  // Inward: a name becomes its record's id, a missing one is invalid input.
  QvResBufPtr layer = text(u"0");
  // The same buffer goes in as text and comes out as an id, hence the check of its type before its
  // value. Layer "0" is the current layer, as the outward check above showed.
  record(u"CLAYER")->converter(database_.get(), layer.get(), kQvSysVarInward);
  EXPECT_EQ(layer->typeCode(), kQvSysVarId);
  EXPECT_EQ(layer->getObjectId(database_.get()), database_->valueCLAYER());
  QvResBufPtr missing = text(u"no such layer");
  EXPECT_EQ(qvCodeThrownBy([&] { qvSysVarLayerConverter(database_.get(), missing.get(), kQvSysVarInward); }),
            eQvInvalidInput);
  // Unlike the missing layer name, "." is accepted and gives the null id.
  QvResBufPtr dot = text(u".");
  qvSysVarUcsConverter(database_.get(), dot.get(), kQvSysVarInward);
  EXPECT_TRUE(dot->getObjectId(database_.get()).isNull());
  QvResBufPtr two = qvNewResBufInt16(kQvSysVarInt16, 2);
  // A try block is used here because the limits carried by the error are checked, not just its
  // code. Without the ADD_FAILURE a converter that accepted 2 would pass unnoticed.
  try {
    qvSysVarBoolConverter(database_.get(), two.get(), kQvSysVarInward);
    ADD_FAILURE();
  } catch (const QvError_InvalidSysvarValue& error) {
    EXPECT_EQ(error.lowerLimit()->getInt32(), 0);
    EXPECT_EQ(error.upperLimit()->getInt32(), 1);
  }
  // A single character becomes its code, so "," is stored as 44; two characters have no single
  // code and are refused.
  QvResBufPtr separator = text(u",");
  qvSysVarCharConverter(database_.get(), separator.get(), kQvSysVarInward);
  EXPECT_EQ(separator->getInt16(), u',');
  QvResBufPtr longer = text(u",,");
  EXPECT_EQ(qvCodeThrownBy([&] { qvSysVarCharConverter(database_.get(), longer.get(), kQvSysVarInward); }),
            eQvInvalidInput);
  QvResBufPtr material = text(u"");
  qvSysVarMaterialConverter(database_.get(), material.get(), kQvSysVarInward);
  EXPECT_TRUE(material->getObjectId(database_.get()).isNull());
}

// Every colour text the outward direction gives reads back inward as the same colour.
TEST_F(SysVars, ColourTextsReadBackAsTheirColours) {
  QvCmColor byRgb;
  byRgb.setRGB(255, 128, 0);
  const auto indexed = [](int index) {
    QvCmColor color;
    color.setColorIndex(index);
    return color;
  };
  for (const QvCmColor& color : {indexed(256), indexed(0), indexed(257), indexed(1), indexed(7), indexed(12), byRgb}) {
    QvResBufPtr value = QvResBuf::create(kQvSysVarColor);
    // One buffer makes the whole trip, from colour to text and back. The inward result is compared
    // by its display text, which must equal the text first shown.
    value->setColor(color);
    qvSysVarColorConverter(database_.get(), value.get(), kQvSysVarOutward);
    const std::string shown = narrow(value->getString());
    qvSysVarColorConverter(database_.get(), value.get(), kQvSysVarInward);
    EXPECT_EQ(narrow(value->getColor().displayText()), shown);
  }
  // Indexes 0 and 256 pass the round trip above, yet the numbers "0" and "256" are refused here,
  // so those two colours are written by another text. The rest fail on a missing part, a part
  // above 255, an unknown name or a letter after the digits.
  for (const char16_t* wrong : {u"", u"0", u"256", u"1,2", u"1,2,300", u"purple", u"12a"}) {
    QvResBufPtr value = text(wrong);
    EXPECT_EQ(qvCodeThrownBy([&] { qvSysVarColorConverter(database_.get(), value.get(), kQvSysVarInward); }),
              eQvInvalidInput)
        << narrow(wrong);
  }
}

// The number converters: outward to what users read, inward back to the same buffer.
TEST_F(SysVars, NumberConvertersRoundTrip) {
  QvResBufPtr byte = QvResBuf::create(kQvSysVarInt8);
  // 200 does not fit a signed byte and is held as -56. The outward value must be 200, so the
  // converter has to read the byte as unsigned.
  byte->setInt8(std::int8_t(200));
  qvSysVarInt8Converter(database_.get(), byte.get(), kQvSysVarOutward);
  EXPECT_EQ(byte->typeCode(), kQvSysVarInt16);
  EXPECT_EQ(byte->getInt16(), 200);
  qvSysVarInt8Converter(database_.get(), byte.get(), kQvSysVarInward);
  EXPECT_EQ(byte->typeCode(), kQvSysVarInt8);
  EXPECT_EQ(std::uint8_t(byte->getInt8()), 200);

  // Starts from the database's own code page, so the test does not depend on which one that is.
  QvResBufPtr page = qvNewResBufInt16(kQvSysVarInt16, std::int16_t(database_->valueDWGCODEPAGE()));
  qvSysVarCodePageConverter(database_.get(), page.get(), kQvSysVarOutward);
  const std::string name = narrow(page->getString());
  EXPECT_FALSE(name.empty());
  // Calling the converter directly must give the same name as going through the variable's record.
  EXPECT_EQ(name, narrow(shown(u"DWGCODEPAGE")->getString()));
  qvSysVarCodePageConverter(database_.get(), page.get(), kQvSysVarInward);
  EXPECT_EQ(page->getInt16(), database_->valueDWGCODEPAGE());
  // An unknown page name is refused, not replaced by a default.
  QvResBufPtr unknown = text(u"ansi_9999");
  EXPECT_EQ(qvCodeThrownBy([&] { qvSysVarCodePageConverter(database_.get(), unknown.get(), kQvSysVarInward); }),
            eQvInvalidInput);
}

}  // namespace
