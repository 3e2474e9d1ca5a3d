// The variables the database computes: from the current space and its viewport, the
// drawing's path, the plot style and UCS variables and the raster variables.
#include <gtest/gtest.h>

#include <functional>

#include "kit/db/blocks/layout.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/sysvars/computed_space.h"
#include "kit/db/sysvars/tests/sysvar_test_support.h"
#include "kit/gi/abstract_view.h"

namespace {

// Reads and sets variables by name and checks the state behind them: the current space, the file
// name, the plot style, the UCS and the active viewport. Some tests load a sample drawing and
// switch TILEMODE between the model and a paper layout; the others work on the fixture's own
// database and write some of its stored fields directly. What a set did is then read back by name,
// through typed getters or from the viewport data. log_ gathers the notices in order, so it is
// cleared just before the step under test.
TEST_F(SysVars, ImageFrameIsASixteenBitModeZeroToTwo) {
  const QvResBufPtr frame = get(u"IMAGEFRAME");
  EXPECT_EQ(frame->typeCode(), kQvSysVarInt16);
  EXPECT_EQ(frame->getInt16(), 1);
  set(u"IMAGEFRAME", qvNewResBufInt16(kQvSysVarInt16, 2));
  EXPECT_EQ(get(u"IMAGEFRAME")->getInt16(), 2);
  log_.clear();
  // The value 3 is refused after the coming change was told, so the log holds a "will" without its
  // "changed", and the mode stays 2.
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"IMAGEFRAME", qvNewResBufInt16(kQvSysVarInt16, 3)); }), eQvOutOfRange);
  EXPECT_EQ(log_, std::vector<std::string>{"will IMAGEFRAME"});
  EXPECT_EQ(get(u"IMAGEFRAME")->getInt16(), 2);
}

// CTAB, CVPORT and the space's limits follow the current layout.
TEST_F(SysVars, ComputedVariablesFollowTheCurrentSpace) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr drawing = qvCreateDatabase(&services_, false, 0);
  drawing->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get());
  // The getter gives CTAB as an id. The outward converter rewrites that same buffer in place, so
  // the text can be read only after it has run.
  const auto shownName = [&](const char16_t* name) {
    QvResBufPtr value = drawing->valueByName(name);
    record(name)->converter(drawing.get(), value.get(), kQvSysVarOutward);
    return narrow(value->getString());
  };
  // The two limits differ on purpose, so that a LIMMAX taken from the wrong space shows up in the
  // checks below.
  drawing->assignPLIMMAX(QvGePoint2d(100, 50));
  drawing->assignLIMMAX(QvGePoint2d(7, 8));

  drawing->assignTILEMODE(1);
  EXPECT_EQ(shownName(u"CTAB"), "Model");
  EXPECT_EQ(drawing->valueByName(u"TARGET")->typeCode(), kQvSysVarPoint3d);
  EXPECT_EQ(drawing->valueByName(u"VIEWTWIST")->typeCode(), kQvSysVarAngle);
  EXPECT_EQ(drawing->valueByName(u"CVPORT")->getInt16(), 2);
  // The limit is stored in two dimensions and comes back as a point with Z 0.
  EXPECT_EQ(drawing->valueByName(u"LIMMAX")->getPoint3d(), QvGePoint3d(7, 8, 0));

  drawing->assignTILEMODE(0);
  EXPECT_EQ(shownName(u"CTAB"), narrow(drawing->currentLayoutName(false)));
  EXPECT_EQ(drawing->valueByName(u"TARGET")->typeCode(), kQvSysVarPoint3d);
  // The name check above compares two readings of the same state; this one makes sure that the
  // state has really left the model layout.
  EXPECT_NE(shownName(u"CTAB"), "Model");
  // On a paper layout the number decides which space LIMMAX means: 1 is paper space itself and
  // reads PLIMMAX, a higher number is model space seen through a viewport and reads LIMMAX. The
  // test does not fix the drawing's number, so the checks below branch on it.
  const std::int16_t cvport = drawing->valueByName(u"CVPORT")->getInt16();
  EXPECT_GE(cvport, 1);
  EXPECT_EQ(drawing->valueByName(u"LIMMAX")->getPoint3d(), cvport == 1 ? QvGePoint3d(100, 50, 0) : QvGePoint3d(7, 8, 0));

  // Set by name: the current space's variable, told around its own setter's notices; the same
  // value again tells nothing.
  QvResBufPtr limit = QvResBuf::create(kQvSysVarPoint2d);
  // The Z of 5 has no place in a two-dimensional limit; (30, 20) is what must be stored.
  limit->setPoint3d(QvGePoint3d(30, 20, 5));
  log_.clear();
  set(u"LIMMAX", limit, drawing.get());
  set(u"LIMMAX", limit, drawing.get());
  const std::string stored = cvport == 1 ? "PLIMMAX" : "LIMMAX";
  // The notices nest: the computed name's pair encloses the pair of the variable that holds the
  // value. With CVPORT 1 the inner name is PLIMMAX, otherwise LIMMAX appears inside itself. Four
  // entries for two sets also show that the second set was silent.
  EXPECT_EQ(log_, (std::vector<std::string>{"will LIMMAX", "will " + stored, "changed " + stored, "changed LIMMAX"}));
  EXPECT_EQ(cvport == 1 ? drawing->valuePLIMMAX() : drawing->valueLIMMAX(), QvGePoint2d(30, 20));
  // The other space's limit must still be the one assigned at the start.
  EXPECT_EQ(cvport == 1 ? drawing->valueLIMMAX() : drawing->valuePLIMMAX(), cvport == 1 ? QvGePoint2d(7, 8) : QvGePoint2d(100, 50));

  // CTAB by name switches back to the model layout.
  QvResBufPtr model = text(u"Model");
  // The setter takes a layout's id, so the typed name has to be looked up by the inward converter
  // first.
  record(u"CTAB")->converter(drawing.get(), model.get(), kQvSysVarInward);
  set(u"CTAB", model, drawing.get());
  EXPECT_EQ(drawing->valueTILEMODE(), 1);
  QvResBufPtr notLayout = QvResBuf::create(kQvSysVarId);
  // The buffer has the right type code but its id names the layer table. No converter runs here,
  // so the setter itself must notice that the object is no layout.
  notLayout->setObjectId(drawing->layerTableId());
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"CTAB", notLayout, drawing.get()); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"CVPORT", qvNewResBufInt16(kQvSysVarInt16, 9), drawing.get()); }), eQvInvalidIndex);
}

// The view variables read the active viewport object of the current space: the "*Active"
// record in model space, the layout's active viewport in paper space.
TEST_F(SysVars, ViewVariablesReadTheActiveViewportOfTheCurrentSpace) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr drawing = qvCreateDatabase(&services_, false, 0);
  drawing->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get());
  for (const bool model : {true, false}) {
    SCOPED_TRACE(model ? "model" : "paper");
    drawing->assignTILEMODE(model ? 1 : 0);
    QvDbObjectPtr active;
    if (model) {
      // The table is opened just for reading, because the change is made to its active record,
      // which is opened for write.
      QvSmartPtr<QvDbViewportTable> table(drawing->viewportTableId().safeOpenObject(kQvDbForRead).get());
      active = table->activeRecordId().safeOpenObject(kQvDbForWrite);
    } else {
      active = qvCurrentLayout(drawing.get())->lastActiveViewportId().safeOpenObject(kQvDbForWrite);
    }
    // One data interface serves both the table record and the paper viewport, so the calls below
    // are the same for either space. The object is passed to each call.
    const QvDbAbstractViewportDataPtr data = qvViewportDataOf(active.get());
    data->setSnapAngle(active.get(), 0.25);
    data->setSnapIncrement(active.get(), {2, 3});
    data->setGridOn(active.get(), true);
    data->setUcsIconVisible(active.get(), true);
    data->setUcsIconAtOrigin(active.get(), false);
    data->setFrontClipOn(active.get(), true);
    data->setFrontClipAtEye(active.get(), false);
    data->setBackClipDistance(active.get(), -7);
    data->setView(active.get(), {4, 5, 0}, {0, 0, 1}, {0, 1, 0}, 12, 6, false, {0, 0});
    // Write access ends here, before the reads by name go to the same viewport.
    active->closeObject();

    const QvResBufPtr snapAngle = drawing->valueByName(u"SNAPANG");
    EXPECT_EQ(snapAngle->typeCode(), kQvSysVarRotation);
    EXPECT_DOUBLE_EQ(snapAngle->getDouble(), 0.25);
    EXPECT_EQ(drawing->valueByName(u"SNAPUNIT")->getPoint3d(), QvGePoint3d(2, 3, 0));
    EXPECT_EQ(drawing->valueByName(u"GRIDMODE")->getInt16(), 1);
    // UCSICON packs two flags, 1 for visible and 2 for at the origin. Visible but not at the
    // origin gives 1; the value 2, set in a later test, means the reverse.
    EXPECT_EQ(drawing->valueByName(u"UCSICON")->getInt16(), 1);
    // Front clipping that is on gives 2, and a front clip that is not at the eye gives 16, so 18
    // in all. Setting the back clip distance adds no bit.
    EXPECT_EQ(drawing->valueByName(u"VIEWMODE")->getInt32(), 2 | 16);
    EXPECT_DOUBLE_EQ(drawing->valueByName(u"BACKZ")->getDouble(), -7);
    EXPECT_DOUBLE_EQ(drawing->valueByName(u"VIEWSIZE")->getDouble(), data->fieldHeight(active.get()));
    EXPECT_EQ(drawing->valueByName(u"VIEWDIR")->getPoint3d(), QvGePoint3d(0, 0, 1));
    // The view's centre on the UCS plane, in UCS coordinates.
    QvGePoint3d origin;
    QvGeVector3d x, y;
    data->ucs(active.get(), origin, x, y);
    const QvGePoint3d centre = drawing->valueByName(u"VIEWCTR")->getPoint3d();
    // The UCS comes from the viewport, so the expected value is a projection: the offset from the
    // UCS origin, measured along its axis. With an origin of (1, 1, 0) and world axes, (4, 5, 0)
    // would read as (3, 4).
    EXPECT_NEAR(centre.x, (QvGePoint3d(4, 5, 0) - origin).dot(x), 1e-9);
    EXPECT_NEAR(centre.y, (QvGePoint3d(4, 5, 0) - origin).dot(y), 1e-9);
  }
}

TEST_F(SysVars, DrawingNameVariablesSplitThePathAtItsLastSeparator) {
  const struct {
    const char16_t* path;
    const char* name;
    const char* prefix;
    std::int16_t titled;
  } rows[] = {
      {u"C:\\dwg\\plan.dwg", "plan.dwg", "C:\\dwg\\", 1},
      {u"plan.dwg", "plan.dwg", "plan.dwg", 1},
      {u"C:\\a/b\\c.dwg", "b\\c.dwg", "C:\\a/", 1},
      {u"", "", "", 0},
  };
  for (const auto& row : rows) {
    // The path is written straight into the database's state, so no such file has to exist. All
    // three variables are worked out from this one string, and an empty one gives empty texts and
    // DWGTITLED 0.
    database_->databaseImpl()->fileName = row.path;
    EXPECT_EQ(narrow(get(u"DWGNAME")->getString()), row.name);
    EXPECT_EQ(narrow(get(u"DWGPREFIX")->getString()), row.prefix);
    EXPECT_EQ(get(u"DWGTITLED")->getInt16(), row.titled);
  }
}

TEST_F(SysVars, PlotStyleAndUcsNameReadAsUsersNameThem) {
  // In mode 1 the plot style follows the colour: ByColor is the current value and ByLayer is
  // refused. Mode 0 below turns this round: ByBlock and a style's own name are taken, and ByColor
  // is refused.
  database_->databaseImpl()->header.pstylemode = 1;
  const QvResBufPtr byColor = get(u"CPLOTSTYLE");
  EXPECT_EQ(narrow(byColor->getString()), "ByColor");
  // The text is followed by a closing buffer of kind kQvResBufNone, so code that walks the chain
  // must not take the second link for a value.
  ASSERT_TRUE(byColor->next());
  EXPECT_EQ(byColor->next()->typeCode(), kQvResBufNone);
  log_.clear();
  set(u"CPLOTSTYLE", text(u"ByColor"));
  EXPECT_TRUE(log_.empty());
  set(u"CPLOTSTYLE", text(u"BYCOLOR"));
  // The test for "same value" minds case while the check of the name does not: BYCOLOR is accepted
  // as the same style, yet told as a change.
  EXPECT_EQ(log_, (std::vector<std::string>{"will CPLOTSTYLE", "changed CPLOTSTYLE"}));
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"CPLOTSTYLE", text(u"ByLayer")); }), eQvNotApplicable);

  database_->databaseImpl()->header.pstylemode = 0;
  set(u"CPLOTSTYLE", text(u"ByBlock"));
  EXPECT_EQ(database_->valueCEPSNTYPE(), 1);
  EXPECT_EQ(narrow(get(u"CPLOTSTYLE")->getString()), "ByBlock");
  set(u"CPLOTSTYLE", text(u"Fancy"));
  // A name that is not built in gives type 3, and the style is then held by the id in CEPSNID. Its
  // name reads back in capitals.
  EXPECT_EQ(database_->valueCEPSNTYPE(), 3);
  EXPECT_FALSE(database_->valueCEPSNID().isNull());
  EXPECT_EQ(narrow(get(u"CPLOTSTYLE")->getString()), "FANCY");
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"CPLOTSTYLE", text(u"ByColor")); }), eQvNotApplicable);

  EXPECT_EQ(get(u"WORLDUCS")->getInt16(), 1);
  // The axes stay those of the world; moving the origin by 1 is enough to turn WORLDUCS to 0.
  database_->assignUcsGroup(QvGePoint3d(1, 0, 0), QvGeVector3d(1, 0, 0), QvGeVector3d(0, 1, 0), QvDbObjectId(), 0);
  EXPECT_EQ(get(u"WORLDUCS")->getInt16(), 0);
  EXPECT_EQ(get(u"UCSORG")->getPoint3d(), QvGePoint3d(1, 0, 0));
  database_->assignUCSORTHOVIEW(5);
  // The UCS has no named record, its id being null, so the shown name comes from the orthographic
  // view number: 5 gives "*LEFT*" and 0 the empty name.
  EXPECT_EQ(narrow(shown(u"UCSNAME")->getString()), "*LEFT*");
  database_->assignUCSORTHOVIEW(0);
  EXPECT_EQ(narrow(shown(u"UCSNAME")->getString()), "");
}

}  // namespace

namespace {

// Makes a buffer with the 2D type code that still carries a Z, so a test can hand a setter a Z it
// is expected to ignore.
QvResBufPtr pointItem(double x, double y, double z = 0.0) {
  QvResBufPtr buffer = QvResBuf::create(kQvSysVarPoint2d);
  buffer->setPoint3d(QvGePoint3d(x, y, z));
  return buffer;
}

// The drawing aids of the active viewport set by name: each value lands in the viewport data,
// both notice pairs are sent, and setting the same value again tells nobody.
TEST_F(SysVars, DrawingAidsAreSetThroughTheActiveViewportsData) {
  using Data = QvDbAbstractViewportData;
  // landed reads the value back from the viewport data and not by name, so a set and a get that
  // were wrong in the same way could not hide each other.
  const struct {
    const char16_t* name;
    QvResBufPtr value;
    std::function<bool(const Data&, QvRxObject*)> landed;
  } rows[] = {
      {u"ELEVATION", qvNewResBufDouble(kQvSysVarReal, 2.5), [](const Data& d, QvRxObject* v) { return d.elevation(v) == 2.5; }},
      {u"GRIDMODE", qvNewResBufInt16(kQvSysVarInt16, 1), [](const Data& d, QvRxObject* v) { return d.isGridOn(v); }},
      {u"GRIDUNIT", pointItem(4, 5), [](const Data& d, QvRxObject* v) { return d.gridIncrement(v) == QvGeVector2d(4, 5); }},
      {u"SNAPANG", qvNewResBufDouble(kQvSysVarReal, 0.5), [](const Data& d, QvRxObject* v) { return d.snapAngle(v) == 0.5; }},
      {u"SNAPBASE", pointItem(7, 8), [](const Data& d, QvRxObject* v) { return d.snapBase(v) == QvGePoint2d(7, 8); }},
      {u"SNAPISOPAIR", qvNewResBufInt16(kQvSysVarInt16, 2), [](const Data& d, QvRxObject* v) { return d.snapIsoPair(v) == 2; }},
      {u"SNAPMODE", qvNewResBufInt16(kQvSysVarInt16, 1), [](const Data& d, QvRxObject* v) { return d.isSnapOn(v); }},
      {u"SNAPSTYL", qvNewResBufInt16(kQvSysVarInt16, 1), [](const Data& d, QvRxObject* v) { return d.isIsometricSnap(v); }},
      {u"SNAPUNIT", pointItem(0.5, 0.25), [](const Data& d, QvRxObject* v) { return d.snapIncrement(v) == QvGeVector2d(0.5, 0.25); }},
      {u"UCSFOLLOW", qvNewResBufInt16(kQvSysVarInt16, 1), [](const Data& d, QvRxObject* v) { return d.ucsFollow(v); }},
      {u"UCSICON", qvNewResBufInt16(kQvSysVarInt16, 2),
       [](const Data& d, QvRxObject* v) { return !d.isUcsIconVisible(v) && d.isUcsIconAtOrigin(v); }},
      {u"UCSVP", qvNewResBufInt16(kQvSysVarInt16, 0), [](const Data& d, QvRxObject* v) { return !d.ucsPerViewport(v); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(narrow(row.name));
    log_.clear();
    set(row.name, row.value);
    // The viewport is fetched again after the set, so the check sees what the database holds now.
    const QvDbObjectPtr view = qvActiveViewportObject(database_.get());
    EXPECT_TRUE(row.landed(*qvViewportDataOf(view.get()), view.get()));
    // The setter opens the viewport for write and must have given that access back.
    EXPECT_FALSE(view->isWriteEnabled());
    const std::vector<std::string> told{"will " + narrow(row.name), "changed " + narrow(row.name)};
    EXPECT_EQ(log_, told);
    // The second set relies on the first having stored the value; with nothing left to change, the
    // log must stay empty.
    log_.clear();
    set(row.name, row.value);
    EXPECT_TRUE(log_.empty());
  }
}

// Refused values: out of UCSICON's range after the coming change was told, a buffer of the
// wrong kind before anything is told; a point equal in X and Y changes nothing.
TEST_F(SysVars, DrawingAidsRefuseValuesTheyCannotTake) {
  // The code tells the kinds of refusal apart: a number out of range is eQvInvalidInput, a wrong
  // buffer for a number is eQvInvalidResBuf, and a wrong buffer for a point is
  // eQvInvalidGroupCode.
  const struct {
    const char16_t* name;
    QvResBufPtr value;
    int code;
    std::vector<std::string> told;
  } rows[] = {
      {u"UCSICON", qvNewResBufInt16(kQvSysVarInt16, 4), eQvInvalidInput, {"will UCSICON"}},
      {u"UCSICON", qvNewResBufInt16(kQvSysVarInt16, -1), eQvInvalidInput, {"will UCSICON"}},
      {u"GRIDMODE", text(u"on"), eQvInvalidResBuf, {}},
      {u"SNAPANG", text(u"1"), eQvInvalidResBuf, {}},
      {u"SNAPUNIT", qvNewResBufDouble(kQvSysVarReal, 1.0), eQvInvalidGroupCode, {}},
  };
  // Read before the refusals, so that the check after the loop shows the value survived even where
  // a coming change was told.
  const std::int16_t icon = get(u"UCSICON")->getInt16();
  for (const auto& row : rows) {
    SCOPED_TRACE(narrow(row.name));
    log_.clear();
    EXPECT_EQ(qvCodeThrownBy([&] { set(row.name, row.value); }), row.code);
    EXPECT_EQ(log_, row.told);
  }
  EXPECT_EQ(get(u"UCSICON")->getInt16(), icon);
  const QvGePoint3d base = get(u"SNAPBASE")->getPoint3d();
  // The new point differs by 1e-12 in X, which counts as equal, and by its Z of 5, which is not
  // compared.
  log_.clear();
  set(u"SNAPBASE", pointItem(base.x + 1e-12, base.y, 5.0));
  EXPECT_TRUE(log_.empty());
}

}  // namespace
