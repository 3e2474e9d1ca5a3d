// Undo of the header's groups: the UCS groups, the current dimension style with the variables
// it brings, and a group of dimension variables by group code.
#include <gtest/gtest.h>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/sysvars/tests/sysvar_test_support.h"

namespace {

// Drives undo and redo of changes that store several header variables together, on the database of
// the SysVars fixture. The undo tests open a step with startUndoMark, make the change, and compare
// the values after undo and again after redo. Other tests check that a refused dimension style
// leaves nothing half done, and that the variables copy between header and record. state() reaches
// the stored fields directly, past the typed setters, and addDimStyle supplies the styles to
// assign.
class HeaderGroupUndo : public SysVars {
 protected:
  // A dimension style named name with DIMASZ asz, added to the database's table.
  QvDbObjectId addDimStyle(const char16_t* name, double asz) {
    QvSmartPtr<QvDbDimStyleTableRecord> style = QvDbDimStyleTableRecord::newInstance();
    qvAssignRecordName(style.get(), name);
    style->assignDIMASZ(asz);
    // The text height is twice the arrow size, so asz 0.5 gives DIMTXT 1.0 and an assignment shows
    // a second variable changing.
    style->assignDIMTXT(asz * 2.0);
    // A style without a text style is refused when assigned. Taking the header's own one also
    // means that DIMTXSTY does not change and sends no notice.
    style->assignDIMTXSTY(database_->valueDIMTXSTY());
    QvSmartPtr<QvDbSymbolTable> table(database_->dimStyleTableId().safeOpenObject(kQvDbForWrite));
    return table->addRecord(style.get());
  }
  QvDbDatabaseImpl& state() { return *database_->databaseImpl(); }
};

TEST_F(HeaderGroupUndo, UndoGivesEachUcsGroupItsValuesBackAndRedoTakesThemAgain) {
  const QvGePoint3d origin(1, 2, 3);
  // These are the world axes turned by 90 degrees about Z, still of unit length and at right
  // angles.
  const QvGeVector3d xAxis(0, 1, 0), yAxis(-1, 0, 0);
  for (bool paper : {false, true}) {
    QvDbHeaderVariables& header = state().header;
    // References, not copies: after undo and redo the checks read the header's fields as they are
    // then.
    QvGePoint3d& storedOrigin = paper ? header.pucsorg : header.ucsorg;
    QvGeVector3d& storedX = paper ? header.pucsxdir : header.ucsxdir;
    std::int16_t& storedView = paper ? header.pucsorthoview : header.ucsorthoview;
    database_->startUndoMark();
    if (paper)
      database_->assignPaperUcsGroup(origin, xAxis, yAxis, QvDbObjectId(), 3);
    else
      database_->assignUcsGroup(origin, xAxis, yAxis, QvDbObjectId(), 3);
    ASSERT_EQ(storedOrigin, origin);
    database_->undo();
    // The expected values are those of the world UCS, which the database has before its first
    // change. The paper round does not depend on the model round, since it has fields of its own.
    EXPECT_EQ(storedOrigin, QvGePoint3d(0, 0, 0)) << paper;
    EXPECT_EQ(storedX, QvGeVector3d(1, 0, 0)) << paper;
    EXPECT_EQ(storedView, 0) << paper;
    database_->redo();
    EXPECT_EQ(storedOrigin, origin) << paper;
    EXPECT_EQ(storedX, xAxis) << paper;
    EXPECT_EQ(storedView, 3) << paper;
  }
}

TEST_F(HeaderGroupUndo, AssigningADimStyleBringsItsVariablesAndUndoTakesBothBack) {
  const QvDbObjectId standard = database_->valueDIMSTYLE();
  const double asz = database_->valueDIMASZ();
  const QvDbObjectId other = addDimStyle(u"Other", 0.5);
  // The style is added before the mark, so the step holds just the assignment and the record is
  // still there for the redo.
  database_->startUndoMark();
  log_.clear();
  // Only variables whose value differs are told. DIMASZ and DIMTXT differ from the header, the
  // text style does not.
  database_->assignDIMSTYLE(other);
  // The editor reactors hear the style change, then each variable the style changes.
  EXPECT_EQ(log_, (std::vector<std::string>{"will DIMSTYLE", "changed DIMSTYLE", "will DIMASZ", "changed DIMASZ",
                                            "will DIMTXT", "changed DIMTXT"}));
  EXPECT_EQ(database_->valueDIMSTYLE(), other);
  EXPECT_EQ(database_->valueDIMASZ(), 0.5);
  EXPECT_EQ(database_->valueDIMTXT(), 1.0);
  // The assignment must leave no transaction open, whether it succeeds or, as in the next test,
  // fails.
  EXPECT_EQ(database_->transactionDepth(), 0);
  database_->undo();
  EXPECT_EQ(database_->valueDIMSTYLE(), standard);
  EXPECT_EQ(database_->valueDIMASZ(), asz);
  database_->redo();
  EXPECT_EQ(database_->valueDIMSTYLE(), other);
  EXPECT_EQ(database_->valueDIMASZ(), 0.5);
}

TEST_F(HeaderGroupUndo, ADimStyleIsRefusedUnlessTheIdNamesOne) {
  const QvDbObjectId standard = database_->valueDIMSTYLE();
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignDIMSTYLE(QvDbObjectId()); }), eQvNullObjectId);
  // A live id is not enough: the current layer's record exists but is of another class.
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignDIMSTYLE(database_->valueCLAYER()); }), eQvNotThatKindOfClass);
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignDimensionVariablesFrom(nullptr); }), eQvNullObjectPointer);
  EXPECT_EQ(qvCodeThrownBy([&] { database_->copyDimensionVariablesTo(database_.get()); }), eQvNotThatKindOfClass);
  EXPECT_EQ(database_->valueDIMSTYLE(), standard);
  EXPECT_EQ(database_->transactionDepth(), 0);

  // A value the header refuses (no text style) aborts the whole assignment.
  const double asz = database_->valueDIMASZ();
  const QvDbObjectId bad = addDimStyle(u"Bad", 0.5);
  // The temporary pointer lets go of the record at the end of the statement, before the assignment
  // reads it.
  QvSmartPtr<QvDbDimStyleTableRecord>(bad.safeOpenObject(kQvDbForWrite))->assignDIMTXSTY(QvDbObjectId());
  database_->startUndoMark();
  EXPECT_THROW(database_->assignDIMSTYLE(bad), QvError_InvalidSysvarValue);
  EXPECT_EQ(database_->valueDIMSTYLE(), standard);
  // The style's arrow size of 0.5 is valid by itself, but it must not stay in the header once
  // another value of the style is refused.
  EXPECT_EQ(database_->valueDIMASZ(), asz);
  EXPECT_EQ(database_->transactionDepth(), 0);
}

// DIMSTYLE set by name: the converter finds the record, the assignment brings its variables.
TEST_F(HeaderGroupUndo, DimStyleIsSettableAsASystemVariable) {
  const QvDbObjectId other = addDimStyle(u"Other", 0.25);
  QvResBufPtr value = text(u"Other");
  record(u"DIMSTYLE")->converter(database_.get(), value.get(), kQvSysVarInward);
  set(u"DIMSTYLE", value);
  EXPECT_EQ(database_->valueDIMSTYLE(), other);
  EXPECT_EQ(database_->valueDIMASZ(), 0.25);
}

TEST_F(HeaderGroupUndo, TheHeadersVariablesCopyIntoARecordAsTheyAre) {
  const QvDbObjectId other = addDimStyle(u"Other", 0.5);
  // The header now differs from the style, which has 0.5. The copy must take the header's present
  // values, not those of the style it names.
  database_->assignDIMASZ(4.0);
  database_->assignDIMPOST(u"<> mm");
  QvSmartPtr<QvDbDimStyleTableRecord> style(other.safeOpenObject(kQvDbForWrite));
  database_->copyDimensionVariablesTo(style.get());
  EXPECT_EQ(style->valueDIMASZ(), 4.0);
  EXPECT_EQ(narrow(style->valueDIMPOST()), "<> mm");
  EXPECT_EQ(style->valueDIMTXT(), database_->valueDIMTXT());
}

// A group record holds (code, value) pairs: undo restores each value and records the values it
// replaced, so the redo brings the change back.
TEST_F(HeaderGroupUndo, ADimensionVariableGroupIsUndoneAndRedone) {
  const double asz = database_->valueDIMASZ();
  const double exe = database_->valueDIMEXE();
  auto item = [](int code) { return QvResBuf::create(code); };
  // A 70 item names a variable by its group code, 41 for DIMASZ and 44 for DIMEXE, and the 1040
  // item after it holds the real value to restore. A last 70 item with 0 ends the list.
  QvResBufPtr chain = item(70);
  chain->setInt16(41);
  // setNext returns the link just added, so last moves along the tail while chain keeps the head.
  QvResBuf* last = chain->setNext(item(1040).get());
  last->setDouble(asz);
  last = last->setNext(item(70).get());
  last->setInt16(44);
  last = last->setNext(item(1040).get());
  last->setDouble(exe);
  last = last->setNext(item(70).get());
  last->setInt16(0);
  database_->startUndoMark();
  // The chain holds the old values, so it is recorded before the fields change. The fields are
  // then written directly, which leaves this record as the one that undo has to work from.
  database_->recordDimVarGroupUndo(chain.get());
  state().dimasz = 7.0;
  state().dimexe = 8.0;
  database_->undo();
  EXPECT_EQ(database_->valueDIMASZ(), asz);
  EXPECT_EQ(database_->valueDIMEXE(), exe);
  database_->redo();
  EXPECT_EQ(database_->valueDIMASZ(), 7.0);
  EXPECT_EQ(database_->valueDIMEXE(), 8.0);
}

}  // namespace
