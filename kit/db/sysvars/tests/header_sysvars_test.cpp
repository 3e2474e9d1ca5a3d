// The header and dimension variables by name: the setter thunks read their family and hand
// the value to the typed setters, which check it.
#include <gtest/gtest.h>

#include "kit/db/sysvars/tests/sysvar_test_support.h"

namespace {

// Sets header and dimension variables by name from buffers of several kinds and compares the
// result with the typed getters. The first test also feeds in wrong kinds and an out-of-range
// number, and expects the variable and the log to stay as they were. The second sets one database
// by name and another through the typed setters, and expects the same values from both. The last
// follows DIMADEC's special value and its limits.
TEST_F(SysVars, HeaderSettersReadTheirFamilyAndLeaveTheDatabaseAloneOnAWrongKind) {
  set(u"ANGBASE", qvNewResBufDouble(kQvSysVarReal, 0.5));
  EXPECT_EQ(database_->valueANGBASE(), 0.5);
  set(u"ORTHOMODE", qvNewResBufInt16(kQvSysVarInt16, 5));
  // ORTHOMODE is a flag, so the non-zero 5 is stored as 1.
  EXPECT_EQ(database_->valueORTHOMODE(), 1);
  EXPECT_EQ(get(u"ORTHOMODE")->getInt16(), 1);
  set(u"INSUNITS", qvNewResBufInt16(kQvSysVarInt16, 6));
  EXPECT_EQ(database_->valueINSUNITS(), 6);
  set(u"LOFTPARAM", qvNewResBufInt16(kQvSysVarInt16, 257));
  // Just the low 8 bits are kept: 257 is 256 + 1, which leaves 1.
  EXPECT_EQ(database_->valueLOFTPARAM(), 1);
  set(u"CECOLOR", qvNewResBufInt16(kQvSysVarInt16, 3));
  EXPECT_EQ(database_->valueCECOLOR().colorIndex(), 3);
  set(u"CECOLOR", qvNewResBufInt16(kQvSysVarInt16, 256));
  // A 16-bit number is taken as an index colour; 256, by layer, reads back as 256 too.
  EXPECT_EQ(database_->valueCECOLOR().colorIndex(), 256);
  QvResBufPtr point = QvResBuf::create(kQvSysVarPoint2d);
  point->setPoint3d(QvGePoint3d(1, 2, 3));
  set(u"HPORIGIN", point);
  EXPECT_EQ(database_->valueHPORIGIN(), QvGePoint2d(1, 2));

  // Buffers are not converted between families: a 32-bit 3 is refused for the 16-bit LUNITS
  // although it would fit, and a 16-bit 3 is not widened to a real. The last row has the right
  // kind but a number out of range, hence its other code.
  const struct {
    const char16_t* name;
    QvResBufPtr value;
    QvResultCode code;
  } refused[] = {
      {u"LUNITS", qvNewResBufInt32(kQvSysVarInt32, 3), eQvInvalidResBuf},
      {u"LTSCALE", qvNewResBufInt16(kQvSysVarInt16, 3), eQvInvalidResBuf},
      {u"CECOLOR", text(u"1"), eQvInvalidResBuf},
      {u"HYPERLINKBASE", qvNewResBufInt16(kQvSysVarInt16, 1), eQvInvalidResBuf},
      {u"LUNITS", qvNewResBufInt16(kQvSysVarInt16, 9), eQvInvalidInput},
  };
  log_.clear();
  for (const auto& r : refused) {
    const QvResBufPtr before = get(r.name);
    EXPECT_EQ(qvCodeThrownBy([&] { set(r.name, r.value); }), r.code) << narrow(r.name);
    const QvResBufPtr after = get(r.name);
    EXPECT_EQ(after->typeCode(), before->typeCode());
  }
  EXPECT_EQ(database_->valueLUNITS(), 2);
  // Both kinds of refusal come before any notice, unlike UCSICON, whose range is checked after the
  // coming change was told.
  EXPECT_TRUE(log_.empty());
}

TEST_F(SysVars, DimensionVariablesSetByNameEqualTheTypedSetters) {
  QvDbDatabasePtr typed = qvCreateDatabase(&services_, true, 0);
  set(u"DIMASZ", qvNewResBufDouble(kQvSysVarReal, 0.5));
  typed->assignDIMASZ(0.5);
  set(u"DIMLWD", qvNewResBufInt16(kQvSysVarInt16, -3));
  typed->assignDIMLWD(-3);
  set(u"DIMCLRD", qvNewResBufInt16(kQvSysVarInt16, 1));
  // By name the colour is a 16-bit index, but the typed setter takes a colour object, so one is
  // built with the same index.
  QvCmColor red;
  red.setColorIndex(1);
  typed->assignDIMCLRD(red);
  QvResBufPtr byte = QvResBuf::create(kQvSysVarInt8);
  byte->setInt8(4);
  set(u"DIMALTD", byte);
  typed->assignDIMALTD(4);
  for (const char16_t* name : {u"DIMASZ", u"DIMLWD", u"DIMCLRD", u"DIMALTD"}) {
    const QvResBufPtr byName = get(name), byType = typed->valueByName(name);
    EXPECT_EQ(byName->typeCode(), byType->typeCode()) << narrow(name);
    // Colours are compared by their text. For the other kinds both sides are empty strings here,
    // and their values are checked below.
    EXPECT_EQ(narrow(byName->typeCode() == kQvSysVarColor ? byName->getColor().displayText() : QvString()),
              narrow(byType->typeCode() == kQvSysVarColor ? byType->getColor().displayText() : QvString()));
  }
  EXPECT_EQ(database_->valueDIMASZ(), typed->valueDIMASZ());
  EXPECT_EQ(database_->valueDIMLWD(), -3);
  EXPECT_EQ(database_->valueDIMCLRD().colorIndex(), 1);
  EXPECT_EQ(database_->valueDIMALTD(), 4);
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"DIMASZ", qvNewResBufInt16(kQvSysVarInt16, 1)); }), eQvInvalidResBuf);
}

TEST_F(SysVars, DimadecByNameTakesMinusOneAsDimdecAndRefusesOutsideMinusOneToEight) {
  database_->assignDIMDEC(3);
  set(u"DIMADEC", qvNewResBufInt16(kQvSysVarInt16, -1));
  // The -1 is resolved when it is set: DIMADEC stores DIMDEC's 3, not -1.
  EXPECT_EQ(database_->valueDIMADEC(), 3);
  // These are the first values beyond each end of the range -1 to 8.
  for (std::int16_t wrong : {std::int16_t(9), std::int16_t(-2)}) {
    try {
      set(u"DIMADEC", qvNewResBufInt16(kQvSysVarInt16, wrong));
      ADD_FAILURE() << wrong;
    } catch (const QvError_InvalidSysvarValue& error) {
      EXPECT_EQ(narrow(error.variableName()), "dimadec");
      EXPECT_EQ(error.lowerLimit()->getInt32(), -1);
      EXPECT_EQ(error.upperLimit()->getInt32(), 8);
    }
  }
  EXPECT_EQ(database_->valueDIMADEC(), 3);
}

}  // namespace
