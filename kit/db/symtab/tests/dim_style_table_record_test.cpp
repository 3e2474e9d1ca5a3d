// The dimension style record: its defaults, the accessors (no range check, the modified flag,
// access rules), the arrow block choice, and the DWG forms of each version.
#include "kit/db/symtab/dim_style_table_record.h"

#include <numbers>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/tests/dim_style_fixture.h"

TEST_F(DimstyleRecord, NewStylesHoldTheImperialDefaults) {
  // The style is not added to a database, so the values come from construction alone.
  const QvSmartPtr<QvDbDimStyleTableRecord> style = QvDbDimStyleTableRecord::newInstance();
  EXPECT_EQ(style->valueDIMSCALE(), 1.0);
  EXPECT_EQ(style->valueDIMTXT(), 0.18);
  EXPECT_EQ(style->valueDIMDSEP(), 46);
  EXPECT_EQ(style->valueDIMLWD(), -2);
  EXPECT_EQ(style->valueDIMLWE(), -2);
  EXPECT_EQ(style->valueDIMTIH(), 1);
  EXPECT_EQ(style->valueDIMTOH(), 1);
  EXPECT_EQ(style->valueDIMTOLJ(), 1);
  EXPECT_DOUBLE_EQ(style->valueDIMJOGANG(), std::numbers::pi / 4);
  EXPECT_EQ(style->valueDIMMZF(), 100.0);
  EXPECT_EQ(style->valueDIMALTMZF(), 100.0);
  EXPECT_TRUE(style->valueDIMTXSTY().isNull() && style->valueDIMBLK().isNull() && style->valueDIMLTEX2().isNull());
  EXPECT_TRUE(style->valueDIMCLRD().isByBlock() && style->valueDIMTFILLCLR().isByBlock());
  // Filling in the defaults does not count as a change; the flag is for setters and reads.
  EXPECT_FALSE(style->dimStyleImpl()->modified);
}

TEST_F(DimstyleRecord, SettersKeepOutOfRangeValuesAndMarkTheStyleModifiedOnlyWhenOpenForWrite) {
  QvSmartPtr<QvDbDimStyleTableRecord> style = dimstyleNew();
  // The 20 stands for a value out of range: the setter stores it as given, neither refusing nor
  // clamping it.
  style->assignDIMADEC(20);
  EXPECT_EQ(style->valueDIMADEC(), 20);
  EXPECT_TRUE(qvDimStyleWasModified(style.get()));
  // The query follows the impl's flag in both directions, so clearing it makes the style count as
  // unmodified although DIMADEC is still 20.
  style->dimStyleImpl()->setUndoRecorded(false);
  EXPECT_FALSE(qvDimStyleWasModified(style.get()));

  const QvDbObjectId id = style->objectId();
  // The pointer that could write is let go first, so that the style is reached only through the
  // read-only opening below.
  style = nullptr;
  QvSmartPtr<QvDbDimStyleTableRecord> reading(id.openObject(kQvDbForRead));
  // The refusal comes before any change: the scale is still 1 and the modified flag is still down
  // afterwards.
  EXPECT_EQ(qvCodeThrownBy([&] { reading->assignDIMSCALE(2.0); }), eQvNotOpenForWrite);
  EXPECT_EQ(reading->valueDIMSCALE(), 1.0);
  EXPECT_FALSE(qvDimStyleWasModified(reading.get()));
  EXPECT_FALSE(qvDimStyleWasModified(table_.get()));  // no style at all
}

TEST_F(DimstyleRecord, ArrowsTakeTheirOwnBlocksOnlyWithSeparateArrowsOnAndSet) {
  const QvDbObjectId common = add(u"COMMON");
  const QvDbObjectId first = add(u"FIRST");
  struct Case {
    std::uint8_t sah;
    bool firstSet;
    int arrow;
    QvDbObjectId expected;
  };
  // DIMBLK1 is used in one case only: separate arrows on, the block set, and arrow 0 asked for.
  // With DIMSAH 0, or with DIMBLK1 null, arrow 0 falls back to DIMBLK. Arrows 1 and 2 get DIMBLK
  // even while DIMBLK1 is set.
  for (const Case& c : {Case{0, true, 0, common}, Case{1, false, 0, common}, Case{1, true, 0, first},
                        Case{1, true, 1, common}, Case{1, true, 2, common}}) {
    QvSmartPtr<QvDbDimStyleTableRecord> style = dimstyleNew();
    style->assignDIMBLK(common);
    style->assignDIMSAH(c.sah);
    if (c.firstSet) style->assignDIMBLK1(first);
    EXPECT_EQ(style->arrowBlockId(c.arrow), c.expected) << int(c.sah) << c.firstSet << c.arrow;
  }
}

// The variables each DWG version's record form carries: the 2007 ones from 27 on, the 2010 ones
// from 29 on; the others come back as the reading style had them (at R2000 and 2004 the 2007
// ones come back through extended data, see dim_style_round_trip_test.cpp).
TEST_F(DimstyleRecord, EveryVariableRoundTripsThroughTheDwgFormsOfItsVersions) {
  const QvSmartPtr<QvDbDimStyleTableRecord> source = dimstyleChanged();
  // Two versions below 27, then 27 and 29 themselves, so both steps in the record's form are
  // crossed.
  for (int version : {23, 25, 27, 29}) {
    DimstyleVersionStream stream(version);
    QvArray<std::uint8_t> bytes;
    stream.attachBuffer(&bytes);
    // Only the fields are written here, without extended data or the after-load step, so at 23 and
    // 25 nothing can bring the 2007 variables back.
    ASSERT_EQ(source->writeDwgFields(&stream), 0u);
    stream.finishBuffer();
    DimstyleVersionStream in(version);
    in.init(&bytes);
    QvSmartPtr<QvDbDimStyleTableRecord> copy = dimstyleNew();
    ASSERT_EQ(copy->readDwgFields(&in), 0u);
    EXPECT_LT(in.bitsLeft(), 8u) << version;  // all read but the padding of the last byte
    EXPECT_TRUE(copy->dimStyleImpl()->modified);

    // The copy is a new style, so a variable missing from the form is expected at its default. At
    // 25 both groups are taken out, at 27 only the 2010 one, at 29 neither.
    QvDimensionInfo expected = *source->dimStyleImpl();
    if (version < 27) expected = dimstyleWithout2007(expected);
    if (version < 29) expected = dimstyleWithout2010(expected);
    EXPECT_EQ(dimstyleDifferences(*copy->dimStyleImpl(), expected), "") << version;
  }
}

TEST_F(DimstyleRecord, TheR14FormKeepsLowBytesAndCarriesFitAndUnitAsLegacyPairs) {
  QvSmartPtr<QvDbDimStyleTableRecord> source = dimstyleNew();
  // 300 is 0x12C, and this form keeps the low byte only: 0x2C, which reads back as 44.
  source->assignDIMALTD(300);
  source->assignDIMTOL(1);
  source->assignDIMTOFL(1);
  // DIMTIH is off while DIMTOH keeps its default of 1, so flags read in the wrong order would
  // show.
  source->assignDIMTIH(0);
  source->assignDIMATFIT(1);
  source->assignDIMTMOVE(0);
  // Unit 4 and fraction 2 travel as one legacy value and must split into the same two numbers
  // again, as DIMATFIT 1 and DIMTMOVE 0 must from theirs.
  source->assignDIMLUNIT(4);
  source->assignDIMFRAC(2);
  source->assignDIMGAP(0.25);
  source->assignDIMPOST(u"<> mm");
  source->assignDIMLDRBLK(add(u"DOT"));
  source->assignDIMCLRT(QvCmColor(kQvColorByBlock));
  source->dimStyleImpl()->dimclrd.setColorIndex(5);
  VersionedCopyFiler filer(21);
  const QvSmartPtr<QvDbDimStyleTableRecord> copy = dimstyleCopy(*source, filer);
  const QvDbDimStyleTableRecordImpl& read = *copy->dimStyleImpl();
  EXPECT_EQ(read.dimaltd, 44);
  EXPECT_EQ(read.dimtol, 1);
  EXPECT_EQ(read.dimtofl, 1);
  EXPECT_EQ(read.dimtih, 0);
  EXPECT_EQ(read.dimtoh, 1);
  EXPECT_EQ(read.dimatfit, 1);
  EXPECT_EQ(read.dimtmove, 0);
  EXPECT_EQ(read.dimlunit, 4);
  EXPECT_EQ(read.dimfrac, 2);
  EXPECT_EQ(read.dimgap, 0.25);
  EXPECT_TRUE(read.dimpost == u"<> mm");
  EXPECT_EQ(read.dimclrd.colorIndex(), 5);
  // The source's arrow is lost here, since dimstyleCopy stops after the fields; deriving a leader
  // arrow is the work of convertForVersion, which is not called.
  EXPECT_TRUE(read.dimldrblk.isNull());  // no item in this form
}

TEST_F(DimstyleRecord, ACommonPartThatFailsStopsTheRead) {
  // Together with the dependent flag, the name with a bar and the xref block id set below, this
  // makes the common part of the record fail when it is read back.
  database_->assignVISRETAIN(0);
  QvSmartPtr<QvDbDimStyleTableRecord> source = dimstyleChanged();
  qvAssignRecordName(source.get(), u"X|A");
  source->recordImpl()->setFlags(0x40 | QvDbSymbolTableRecordImpl::kXrefDependent);
  source->recordImpl()->setXrefBlockIdOnly(tableId_);
  KindedCopyFiler filer(kQvFileFiler, 23);
  filer.setDatabase(database_.get());
  ASSERT_EQ(source->writeDwgFields(&filer), 0u);
  filer.seek(0, 0);
  QvSmartPtr<QvDbDimStyleTableRecord> copy = dimstyleNew();
  EXPECT_EQ(copy->readDwgFields(&filer), eQvWasErased);
  EXPECT_FALSE(copy->dimStyleImpl()->modified);
  // In the source DIMSCALE is at least 3.5 (1.0 doubled, plus 0.5, plus a count from 1), so 1.0
  // shows that no dimension variable was read after the failure.
  EXPECT_EQ(copy->dimStyleImpl()->dimscale, 1.0);
}

TEST_F(DimstyleDxf, GroupsFillTheirVariablesAndTheLegacyPairsSplit) {
  // The groups come in no order of code, and 999 belongs to no variable. It must be skipped
  // without an error, as dimstyleRead expects status 0 and only the closing group left over.
  const auto style = dimstyleRead({{2, 0, 0.0, u"ISO-25"}, {70, 0x10}, {40, 0, 2.5}, {3, 0, 0.0, u"<> mm"},
                                   {71, 1}, {77, 1}, {78, 12}, {147, 0, 0.625}, {176, 5}, {270, 6},
                                   {287, 3}, {371, -3}, {290, 1}, {90, 2}, {280, 3}, {999, 7}});
  const QvDbDimStyleTableRecordImpl& read = *style->dimStyleImpl();
  EXPECT_EQ(qvText(read.name()), u"ISO-25");
  // The group's 0x10 replaces the flags, it is not added to them: a new style read without a flags
  // group has 0x40.
  EXPECT_EQ(read.flags(), 0x10);
  EXPECT_EQ(read.dimscale, 2.5);
  EXPECT_TRUE(read.dimpost == u"<> mm");
  EXPECT_EQ(read.dimtol, 1);
  EXPECT_EQ(read.dimtad, 1);
  EXPECT_EQ(read.dimzin, 12);
  EXPECT_EQ(read.dimgap, 0.625);
  EXPECT_EQ(read.dimclrd.colorIndex(), 5);
  EXPECT_EQ(read.dimlunit, 4) << "DIMUNIT 6: architectural with stacked fractions";
  EXPECT_EQ(read.dimfrac, 2);
  EXPECT_EQ(read.dimatfit, 3);
  EXPECT_EQ(read.dimlwd, -3);
  EXPECT_EQ(read.dimfxlon, 1);
  EXPECT_EQ(read.dimarcsym, 2);
  EXPECT_EQ(read.dimjust, 3);
  EXPECT_TRUE(read.modified);
}

TEST_F(DimstyleDxf, TheFillColourIsReadOnlyRightAfterItsFillGroup) {
  // The 70 right after 69 is taken as colour index 5, so the flags stay at the 0x40 of a new
  // style.
  const auto withColour = dimstyleRead({{69, 2}, {70, 5}, {71, 1}});
  EXPECT_EQ(withColour->dimStyleImpl()->dimtfill, 2);
  EXPECT_EQ(withColour->dimStyleImpl()->dimtfillclr.colorIndex(), 5);
  EXPECT_EQ(withColour->dimStyleImpl()->flags(), 0x40) << "70 after 69 is no flags group";

  // Here 71 stands between 69 and 70. It is read as DIMTOL, and 70 is the flags group again.
  const auto without = dimstyleRead({{69, 1}, {71, 1}, {70, 0x20}});
  EXPECT_TRUE(without->dimStyleImpl()->dimtfillclr.isByBlock());
  EXPECT_EQ(without->dimStyleImpl()->dimtol, 1);
  EXPECT_EQ(without->dimStyleImpl()->flags(), 0x20);
}

TEST_F(DimstyleDxf, WithoutItsSubclassMarkerTheStyleKeepsEverything) {
  // The closing group follows straight after the common part's marker. The read still succeeds,
  // but it changes no variable and leaves the modified flag down.
  const auto style = dimstyleRead({}, false);
  EXPECT_FALSE(style->dimStyleImpl()->modified);
  EXPECT_EQ(dimstyleDifferences(*style->dimStyleImpl(), QvDimensionInfo()), "");
}
