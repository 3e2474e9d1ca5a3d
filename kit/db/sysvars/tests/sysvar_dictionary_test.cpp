// The system variables by name on a started database module: the records' forms, the setter
// thunks against the typed setters, the host variables' checks and notices, the variables the
// database keeps outside its header, and the converters to and from the users' form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/sysvars/sysvar_dictionary.h"
#include "kit/db/sysvars/sysvar_values.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/runtime.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

std::string narrow(const QvString& text) {
  std::string out;
  for (char16_t c : qvText(text)) out.push_back(char(c));
  return out;
}

// Logs the editor reactors' notices.
class EditorLog : public QvEditorReactor {
 public:
  explicit EditorLog(std::vector<std::string>* log) : log_(log) {}
  static QvRxClass* staticClass() { return QvEditorReactor::staticClass(); }
  void sysVarWillChange(QvDbDatabase*, const QvString& name) override { log_->push_back("will " + narrow(name)); }
  void sysVarChanged(QvDbDatabase*, const QvString& name) override { log_->push_back("changed " + narrow(name)); }

 private:
  std::vector<std::string>* log_;
};

class SysVars : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(&services_, true, 0);
    QvSmartPtr<QvRxEventImpl> events(qvSystemRegistry()->itemByName(u"QvRxEvent").get());
    reactor_ = QvSmartPtr<EditorLog>::adopt(new QvRxObjectImpl<EditorLog>(&log_));
    events->addReactor(reactor_.get());
  }
  void TearDown() override {
    database_.release();
    reactor_.release();
    StartedDwgModule::TearDown();
  }
  QvSysVarInfoPtr record(const char16_t* name) {
    QvSysVarInfoPtr found = qvSysVarRecord(name);
    EXPECT_TRUE(found) << narrow(name);
    return found;
  }
  void set(const char16_t* name, const QvResBufPtr& value, QvDbDatabase* database = nullptr) {
    record(name)->assign(database ? database : database_.get(), value.get());
  }
  QvResBufPtr get(const char16_t* name) { return database_->valueByName(name); }
  // The value after the record's converter, as users read it.
  QvResBufPtr shown(const char16_t* name) {
    QvResBufPtr value = get(name);
    record(name)->converter(database_.get(), value.get(), kQvSysVarOutward);
    return value;
  }
  static QvResBufPtr text(const char16_t* value) {
    QvResBufPtr buffer = QvResBuf::create(kQvSysVarText);
    buffer->setString(value);
    return buffer;
  }

  QvStaticRxObject<QvDbHostAppServices> services_;
  QvDbDatabasePtr database_;
  QvSmartPtr<EditorLog> reactor_;
  std::vector<std::string> log_;
};

TEST_F(SysVars, NamesAreFoundInAnyCaseAndUnknownOnesAreInvalidInput) {
  for (const char16_t* name : {u"angbase", u"AngBase", u"ANGBASE"}) {
    const QvResBufPtr value = database_->valueByName(name);
    EXPECT_EQ(value->typeCode(), kQvSysVarAngle);
    EXPECT_EQ(value->getDouble(), 0.0);
  }
  for (const char16_t* name : {u"MENUNAME", u"ENDCAPS", u"UCSORGTOP", u"*USERS1", u""})
    EXPECT_EQ(qvCodeThrownBy([&] { database_->valueByName(name); }), eQvInvalidInput) << narrow(name);
  QvRxDictionaryPtr registry = qvSystemRegistry();
  EXPECT_TRUE(registry->hasName(kQvSysVarDictionaryKey));
  EXPECT_TRUE(registry->hasName(kQvSetVarDictionaryKey));
}

TEST_F(SysVars, StoppingTheModuleRemovesBothDictionaries) {
  module_->stopModule();
  QvRxDictionaryPtr registry = qvSystemRegistry();
  EXPECT_FALSE(registry->hasName(kQvSysVarDictionaryKey));
  EXPECT_FALSE(registry->hasName(kQvSetVarDictionaryKey));
  EXPECT_FALSE(qvSysVarRecord(u"ANGBASE"));
  EXPECT_EQ(qvCodeThrownBy([&] { database_->valueByName(u"ANGBASE"); }), eQvNotImplementedYet);
  module_->startModule();
  EXPECT_EQ(database_->valueByName(u"LTSCALE")->getDouble(), 1.0);
}

// Each record's getter form, whether it can be set and whether it converts.
TEST_F(SysVars, RecordsGiveTheirVariablesForm) {
  const struct {
    const char16_t* name;
    int type;
    bool settable, converts;
  } rows[] = {
      {u"LTSCALE", kQvSysVarReal, true, false},      {u"ANGDIR", kQvSysVarInt16, true, false},
      {u"DIMSHO", kQvSysVarFlag, true, true},        {u"ANNOTATIVEDWG", kQvSysVarInt8, true, true},
      {u"CLAYER", kQvSysVarId, true, true},          {u"CECOLOR", kQvSysVarColor, true, true},
      {u"HYPERLINKBASE", kQvSysVarText, true, false}, {u"HPORIGIN", kQvSysVarPoint2d, true, false},
      {u"MEASUREMENT", kQvSysVarInt16, true, false}, {u"TDUCREATE", kQvSysVarReal, false, false},
      {u"DIMSTYLE", kQvSysVarId, false, true},       {u"DWGCODEPAGE", kQvSysVarInt16, false, true},
      {u"PSTYLEMODE", kQvSysVarInt16, false, false}, {u"CANNOSCALE", kQvSysVarText, true, false},
      {u"DIMALT", kQvSysVarFlag, true, true},        {u"DIMALTTZ", kQvSysVarInt8, true, true},
      {u"DIMJOGANG", kQvSysVarAngle, true, false},   {u"DIMASZ", kQvSysVarReal, true, false},
      {u"DIMLWD", kQvSysVarInt16, true, false},      {u"DIMCLRD", kQvSysVarColor, true, true},
      {u"DIMBLK", kQvSysVarId, true, true},          {u"DIMDSEP", kQvSysVarInt16, true, true},
      {u"ATTREQ", kQvSysVarInt16, true, false},      {u"SAVEROUNDTRIP", kQvSysVarFlag, true, true},
      {u"PREVIEW_WIDTH", kQvSysVarInt32, true, false}, {u"LWDEFAULT", kQvSysVarInt16, true, false},
      {u"R12SAVEDEVIATION", kQvSysVarReal, true, false}, {u"ACISSAVEASMODE", kQvSysVarInt16, true, false},
      {u"USERS3", kQvSysVarText, true, false},       {u"BINDTYPE", kQvSysVarInt16, true, false},
      {u"TDCREATE", kQvSysVarReal, false, false},    {u"UNDOMARKS", kQvSysVarInt32, false, false},
      {u"IMAGEFRAME", kQvSysVarInt16, true, false},
  };
  for (const auto& row : rows) {
    const QvSysVarInfoPtr found = record(row.name);
    if (!found) continue;
    EXPECT_EQ(found->value(database_.get())->typeCode(), row.type) << narrow(row.name);
    EXPECT_EQ(found->setter != nullptr, row.settable) << narrow(row.name);
    EXPECT_EQ(found->converter != nullptr, row.converts) << narrow(row.name);
  }
  EXPECT_EQ(qvCodeThrownBy([&] { record(u"TDUCREATE")->assign(database_.get(), qvNewResBufDouble(5001, 1.0).get()); }),
            eQvInvalidInput);
}

TEST_F(SysVars, HeaderSettersReadTheirFamilyAndLeaveTheDatabaseAloneOnAWrongKind) {
  set(u"ANGBASE", qvNewResBufDouble(kQvSysVarReal, 0.5));
  EXPECT_EQ(database_->valueANGBASE(), 0.5);
  set(u"ORTHOMODE", qvNewResBufInt16(kQvSysVarInt16, 5));
  EXPECT_EQ(database_->valueORTHOMODE(), 1);
  EXPECT_EQ(get(u"ORTHOMODE")->getInt16(), 1);
  set(u"INSUNITS", qvNewResBufInt16(kQvSysVarInt16, 6));
  EXPECT_EQ(database_->valueINSUNITS(), 6);
  set(u"LOFTPARAM", qvNewResBufInt16(kQvSysVarInt16, 257));
  EXPECT_EQ(database_->valueLOFTPARAM(), 1);
  set(u"CECOLOR", qvNewResBufInt16(kQvSysVarInt16, 3));
  EXPECT_EQ(database_->valueCECOLOR().colorIndex(), 3);
  set(u"CECOLOR", qvNewResBufInt16(kQvSysVarInt16, 256));
  EXPECT_EQ(database_->valueCECOLOR().colorIndex(), 256);
  QvResBufPtr point = QvResBuf::create(kQvSysVarPoint2d);
  point->setPoint3d(QvGePoint3d(1, 2, 3));
  set(u"HPORIGIN", point);
  EXPECT_EQ(database_->valueHPORIGIN(), QvGePoint2d(1, 2));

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
  EXPECT_TRUE(log_.empty());
}

TEST_F(SysVars, DimensionVariablesSetByNameEqualTheTypedSetters) {
  QvDbDatabasePtr typed = qvCreateDatabase(&services_, true, 0);
  set(u"DIMASZ", qvNewResBufDouble(kQvSysVarReal, 0.5));
  typed->assignDIMASZ(0.5);
  set(u"DIMLWD", qvNewResBufInt16(kQvSysVarInt16, -3));
  typed->assignDIMLWD(-3);
  set(u"DIMCLRD", qvNewResBufInt16(kQvSysVarInt16, 1));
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
  EXPECT_EQ(database_->valueDIMADEC(), 3);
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

// A host variable's value: accepted, or refused with the variable's name and limits (none for
// LWDEFAULT), nothing told.
TEST_F(SysVars, HostVariablesCheckTheirValues) {
  const struct {
    const char16_t* name;
    QvResBufPtr value;
    bool accepted;
    const char* errorName;
    bool limits;
  } rows[] = {
      {u"LWDEFAULT", qvNewResBufInt16(kQvSysVarInt16, 211), true, "", false},
      {u"LWDEFAULT", qvNewResBufInt16(kQvSysVarInt16, 0), true, "", false},
      {u"LWDEFAULT", qvNewResBufInt16(kQvSysVarInt16, -3), true, "", false},
      {u"LWDEFAULT", qvNewResBufInt16(kQvSysVarInt16, 7), false, "LWDEFAULT", false},
      {u"LWDEFAULT", qvNewResBufInt16(kQvSysVarInt16, -4), false, "LWDEFAULT", false},
      {u"PICKBOX", qvNewResBufInt16(kQvSysVarInt16, 50), true, "", false},
      {u"PICKBOX", qvNewResBufInt16(kQvSysVarInt16, 51), false, "PICKBOX", true},
      {u"PICKBOX", qvNewResBufInt16(kQvSysVarInt16, -1), false, "PICKBOX", true},
      {u"GRIPCOLOR", qvNewResBufInt16(kQvSysVarInt16, 0), false, "GRIPCOLOR", true},
      {u"OSMODE", qvNewResBufInt16(kQvSysVarInt16, 32767), true, "", false},
      {u"LWDISPSCALE", qvNewResBufDouble(kQvSysVarReal, 0.1), true, "", false},
      {u"LWDISPSCALE", qvNewResBufDouble(kQvSysVarReal, 0.099), false, "LWDISPSCALE", true},
      {u"LWDISPSCALE", qvNewResBufDouble(kQvSysVarReal, std::nan("")), false, "LWDISPSCALE", true},
      {u"ACISSAVEASMODE", qvNewResBufInt16(kQvSysVarInt16, 2), false, "AcisSaveAsMode", true},
      {u"PREVIEW_WIDTH", qvNewResBufInt16(kQvSysVarInt16, -5), true, "", false},
  };
  for (const auto& row : rows) {
    log_.clear();
    try {
      set(row.name, row.value);
      EXPECT_TRUE(row.accepted) << narrow(row.name);
      EXPECT_EQ(log_.size(), 2u);
    } catch (const QvError_InvalidSysvarValue& error) {
      EXPECT_FALSE(row.accepted) << narrow(row.name);
      EXPECT_EQ(narrow(error.variableName()), row.errorName);
      EXPECT_EQ(bool(error.lowerLimit()), row.limits) << narrow(row.name);
      EXPECT_TRUE(log_.empty());
    }
  }
  EXPECT_EQ(services_.readLWDEFAULT(), -3);
  EXPECT_EQ(services_.readPICKBOX(), 50);
  EXPECT_EQ(services_.readPREVIEW_WIDTH(), -5);
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"FONTALT", qvNewResBufInt16(kQvSysVarInt16, 1)); }), eQvInvalidResBuf);
}

TEST_F(SysVars, HostVariablesAreTheServicesOwnAndToldEachTimeTheyAreSet) {
  QvDbDatabasePtr other = qvCreateDatabase(&services_, true, 0);
  log_.clear();
  set(u"AcisSaveAsMode", qvNewResBufInt16(kQvSysVarInt16, 1));
  set(u"ACISSAVEASMODE", qvNewResBufInt16(kQvSysVarInt16, 1), other.get());
  EXPECT_EQ(log_, (std::vector<std::string>{"will ACISSAVEASMODE", "changed ACISSAVEASMODE",
                                            "will ACISSAVEASMODE", "changed ACISSAVEASMODE"}));
  EXPECT_EQ(other->valueByName(u"ACISSAVEASMODE")->getInt16(), 1);
  services_.writeATTREQ(false);
  EXPECT_EQ(get(u"ATTREQ")->getInt16(), 0);
  set(u"FONTALT", text(u""));
  EXPECT_EQ(narrow(services_.readFONTALT()), "");
}

TEST_F(SysVars, UserTextsAndBindTypeLiveWithTheDatabase) {
  QvDbDatabasePtr other = qvCreateDatabase(&services_, true, 0);
  log_.clear();
  set(u"USERS1", text(u"first"));
  set(u"users5", text(u"fifth"));
  set(u"BINDTYPE", qvNewResBufInt16(kQvSysVarInt16, 1));
  EXPECT_EQ(log_, (std::vector<std::string>{"will *USERS1", "changed *USERS1", "will *USERS5", "changed *USERS5",
                                            "will BINDTYPE", "changed BINDTYPE"}));
  EXPECT_EQ(narrow(get(u"USERS1")->getString()), "first");
  EXPECT_EQ(narrow(get(u"USERS5")->getString()), "fifth");
  EXPECT_EQ(get(u"BINDTYPE")->getInt16(), 1);
  EXPECT_EQ(narrow(other->valueByName(u"USERS1")->getString()), "");
  EXPECT_EQ(other->valueByName(u"BINDTYPE")->getInt16(), 0);

  log_.clear();
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"BINDTYPE", qvNewResBufInt16(kQvSysVarInt16, 2)); }), eQvInvalidInput);
  EXPECT_TRUE(log_.empty());
  // The text is read after the will-change notice: a wrong kind keeps the old text.
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"USERS1", qvNewResBufInt16(kQvSysVarInt16, 1)); }), eQvInvalidResBuf);
  EXPECT_EQ(log_, std::vector<std::string>{"will *USERS1"});
  EXPECT_EQ(narrow(get(u"USERS1")->getString()), "first");
  EXPECT_EQ(get(u"UNDOMARKS")->getInt32(), 0);
}

TEST_F(SysVars, ConvertersShowIdsFlagsAndCodesAsUsersReadThem) {
  EXPECT_EQ(narrow(shown(u"DIMSTYLE")->getString()), "Standard");
  EXPECT_EQ(narrow(shown(u"CLAYER")->getString()), "0");
  EXPECT_EQ(narrow(shown(u"CECOLOR")->getString()), "BYLAYER");
  const QvResBufPtr flag = shown(u"DIMSHO");
  EXPECT_EQ(flag->typeCode(), kQvSysVarInt16);
  EXPECT_EQ(flag->getInt16(), 1);
  EXPECT_EQ(narrow(shown(u"DIMDSEP")->getString()), ".");

  // Inward: a name becomes its record's id, a missing one is invalid input.
  QvResBufPtr layer = text(u"0");
  record(u"CLAYER")->converter(database_.get(), layer.get(), kQvSysVarInward);
  EXPECT_EQ(layer->typeCode(), kQvSysVarId);
  EXPECT_EQ(layer->getObjectId(database_.get()), database_->valueCLAYER());
  QvResBufPtr missing = text(u"no such layer");
  EXPECT_EQ(qvCodeThrownBy([&] { qvSysVarLayerConverter(database_.get(), missing.get(), kQvSysVarInward); }),
            eQvInvalidInput);
  QvResBufPtr dot = text(u".");
  qvSysVarUcsConverter(database_.get(), dot.get(), kQvSysVarInward);
  EXPECT_TRUE(dot->getObjectId(database_.get()).isNull());
  QvResBufPtr two = qvNewResBufInt16(kQvSysVarInt16, 2);
  try {
    qvSysVarBoolConverter(database_.get(), two.get(), kQvSysVarInward);
    ADD_FAILURE();
  } catch (const QvError_InvalidSysvarValue& error) {
    EXPECT_EQ(error.lowerLimit()->getInt32(), 0);
    EXPECT_EQ(error.upperLimit()->getInt32(), 1);
  }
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

TEST_F(SysVars, ImageFrameIsASixteenBitModeZeroToTwo) {
  const QvResBufPtr frame = get(u"IMAGEFRAME");
  EXPECT_EQ(frame->typeCode(), kQvSysVarInt16);
  EXPECT_EQ(frame->getInt16(), 1);
  set(u"IMAGEFRAME", qvNewResBufInt16(kQvSysVarInt16, 2));
  EXPECT_EQ(get(u"IMAGEFRAME")->getInt16(), 2);
  log_.clear();
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"IMAGEFRAME", qvNewResBufInt16(kQvSysVarInt16, 3)); }), eQvOutOfRange);
  EXPECT_EQ(log_, std::vector<std::string>{"will IMAGEFRAME"});
  EXPECT_EQ(get(u"IMAGEFRAME")->getInt16(), 2);
}

// CTAB, CVPORT and the space's limits follow the current layout; the view data of the active
// viewport is not reachable yet (63).
TEST_F(SysVars, ComputedVariablesFollowTheCurrentSpace) {
  std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr drawing = qvCreateDatabase(&services_, false, 0);
  drawing->readFile(QvFlatMemStream::newStream(bytes.data(), bytes.size()).get());
  const auto shownName = [&](const char16_t* name) {
    QvResBufPtr value = drawing->valueByName(name);
    record(name)->converter(drawing.get(), value.get(), kQvSysVarOutward);
    return narrow(value->getString());
  };
  drawing->assignPLIMMAX(QvGePoint2d(100, 50));
  drawing->assignLIMMAX(QvGePoint2d(7, 8));

  drawing->assignTILEMODE(1);
  EXPECT_EQ(shownName(u"CTAB"), "Model");
  EXPECT_EQ(drawing->valueByName(u"CVPORT")->getInt16(), 2);
  EXPECT_EQ(drawing->valueByName(u"LIMMAX")->getPoint3d(), QvGePoint3d(7, 8, 0));
  EXPECT_EQ(qvCodeThrownBy([&] { drawing->valueByName(u"SNAPANG"); }), eQvNotThatKindOfClass);

  drawing->assignTILEMODE(0);
  EXPECT_EQ(shownName(u"CTAB"), narrow(drawing->currentLayoutName(false)));
  EXPECT_NE(shownName(u"CTAB"), "Model");
  const std::int16_t cvport = drawing->valueByName(u"CVPORT")->getInt16();
  EXPECT_GE(cvport, 1);
  EXPECT_EQ(drawing->valueByName(u"LIMMAX")->getPoint3d(), cvport == 1 ? QvGePoint3d(100, 50, 0) : QvGePoint3d(7, 8, 0));
  EXPECT_EQ(qvCodeThrownBy([&] { drawing->valueByName(u"SNAPANG"); }), eQvNotThatKindOfClass);

  // Set by name: the current space's variable, told around its own setter's notices; the same
  // value again tells nothing.
  QvResBufPtr limit = QvResBuf::create(kQvSysVarPoint2d);
  limit->setPoint3d(QvGePoint3d(30, 20, 5));
  log_.clear();
  set(u"LIMMAX", limit, drawing.get());
  set(u"LIMMAX", limit, drawing.get());
  const std::string stored = cvport == 1 ? "PLIMMAX" : "LIMMAX";
  EXPECT_EQ(log_, (std::vector<std::string>{"will LIMMAX", "will " + stored, "changed " + stored, "changed LIMMAX"}));
  EXPECT_EQ(cvport == 1 ? drawing->valuePLIMMAX() : drawing->valueLIMMAX(), QvGePoint2d(30, 20));
  EXPECT_EQ(cvport == 1 ? drawing->valueLIMMAX() : drawing->valuePLIMMAX(), cvport == 1 ? QvGePoint2d(7, 8) : QvGePoint2d(100, 50));

  // CTAB by name switches back to the model layout.
  QvResBufPtr model = text(u"Model");
  record(u"CTAB")->converter(drawing.get(), model.get(), kQvSysVarInward);
  set(u"CTAB", model, drawing.get());
  EXPECT_EQ(drawing->valueTILEMODE(), 1);
  QvResBufPtr notLayout = QvResBuf::create(kQvSysVarId);
  notLayout->setObjectId(drawing->layerTableId());
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"CTAB", notLayout, drawing.get()); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"CVPORT", qvNewResBufInt16(kQvSysVarInt16, 9), drawing.get()); }), eQvInvalidIndex);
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
    database_->databaseImpl()->fileName = row.path;
    EXPECT_EQ(narrow(get(u"DWGNAME")->getString()), row.name);
    EXPECT_EQ(narrow(get(u"DWGPREFIX")->getString()), row.prefix);
    EXPECT_EQ(get(u"DWGTITLED")->getInt16(), row.titled);
  }
}

TEST_F(SysVars, PlotStyleAndUcsNameReadAsUsersNameThem) {
  database_->databaseImpl()->header.pstylemode = 1;
  const QvResBufPtr byColor = get(u"CPLOTSTYLE");
  EXPECT_EQ(narrow(byColor->getString()), "ByColor");
  ASSERT_TRUE(byColor->next());
  EXPECT_EQ(byColor->next()->typeCode(), kQvResBufNone);
  log_.clear();
  set(u"CPLOTSTYLE", text(u"ByColor"));
  EXPECT_TRUE(log_.empty());
  set(u"CPLOTSTYLE", text(u"BYCOLOR"));
  EXPECT_EQ(log_, (std::vector<std::string>{"will CPLOTSTYLE", "changed CPLOTSTYLE"}));
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"CPLOTSTYLE", text(u"ByLayer")); }), eQvNotApplicable);

  database_->databaseImpl()->header.pstylemode = 0;
  set(u"CPLOTSTYLE", text(u"ByBlock"));
  EXPECT_EQ(database_->valueCEPSNTYPE(), 1);
  EXPECT_EQ(narrow(get(u"CPLOTSTYLE")->getString()), "ByBlock");
  set(u"CPLOTSTYLE", text(u"Fancy"));
  EXPECT_EQ(database_->valueCEPSNTYPE(), 3);
  EXPECT_FALSE(database_->valueCEPSNID().isNull());
  EXPECT_EQ(narrow(get(u"CPLOTSTYLE")->getString()), "FANCY");
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"CPLOTSTYLE", text(u"ByColor")); }), eQvNotApplicable);

  database_->assignUCSORTHOVIEW(5);
  EXPECT_EQ(narrow(shown(u"UCSNAME")->getString()), "*LEFT*");
  database_->assignUCSORTHOVIEW(0);
  EXPECT_EQ(narrow(shown(u"UCSNAME")->getString()), "");
}

}  // namespace
