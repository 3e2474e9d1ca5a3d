// The host services' variables by name, with their checks and notices, and the variables the
// database keeps outside its header (USERS1-5, BINDTYPE, UNDOMARKS).
#include <gtest/gtest.h>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/sysvars/tests/sysvar_test_support.h"

namespace {

// A host variable's value: accepted, or refused with the variable's name and limits (none for
// LWDEFAULT), nothing told.
TEST_F(SysVars, HostVariablesCheckTheirValues) {
  // errorName and limits matter just for refused rows. The NaN row shows that a value which
  // compares with neither limit is refused too.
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
  // The rows share one services object, so the last accepted value stays: LWDEFAULT goes from 211
  // to 0 to -3, and the refused 7 and -4 do not change it.
  for (const auto& row : rows) {
    log_.clear();
    try {
      set(row.name, row.value);
      EXPECT_TRUE(row.accepted) << narrow(row.name);
      // An accepted value gives two entries, the "will" and the "changed".
      EXPECT_EQ(log_.size(), 2u);
    } catch (const QvError_InvalidSysvarValue& error) {
      EXPECT_FALSE(row.accepted) << narrow(row.name);
      // The error has the variable's own spelling: ACISSAVEASMODE is refused as AcisSaveAsMode,
      // while its notices use capitals.
      EXPECT_EQ(narrow(error.variableName()), row.errorName);
      // LWDEFAULT takes a set of values and not a range: 0 and 211 pass but 7 between them does
      // not, so the error has no limits to give.
      EXPECT_EQ(bool(error.lowerLimit()), row.limits) << narrow(row.name);
      EXPECT_TRUE(log_.empty());
    }
  }
  EXPECT_EQ(services_.readLWDEFAULT(), -3);
  EXPECT_EQ(services_.readPICKBOX(), 50);
  // PREVIEW_WIDTH is stored unchecked, even when negative.
  EXPECT_EQ(services_.readPREVIEW_WIDTH(), -5);
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"FONTALT", qvNewResBufInt16(kQvSysVarInt16, 1)); }), eQvInvalidResBuf);
}

TEST_F(SysVars, HostVariablesAreTheServicesOwnAndToldEachTimeTheyAreSet) {
  QvDbDatabasePtr other = qvCreateDatabase(&services_, true, 0);
  log_.clear();
  set(u"AcisSaveAsMode", qvNewResBufInt16(kQvSysVarInt16, 1));
  set(u"ACISSAVEASMODE", qvNewResBufInt16(kQvSysVarInt16, 1), other.get());
  // The second set repeats the value through another database and is still told, whereas the
  // variables kept by a database stay silent when nothing changes.
  EXPECT_EQ(log_, (std::vector<std::string>{"will ACISSAVEASMODE", "changed ACISSAVEASMODE",
                                            "will ACISSAVEASMODE", "changed ACISSAVEASMODE"}));
  EXPECT_EQ(other->valueByName(u"ACISSAVEASMODE")->getInt16(), 1);
  // Writing to the services directly shows that the database reads their value and keeps no copy
  // of its own.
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
  // The user texts are told under a name with a leading asterisk and in capitals, however the
  // caller typed it; BINDTYPE is told under its plain name.
  EXPECT_EQ(log_, (std::vector<std::string>{"will *USERS1", "changed *USERS1", "will *USERS5", "changed *USERS5",
                                            "will BINDTYPE", "changed BINDTYPE"}));
  EXPECT_EQ(narrow(get(u"USERS1")->getString()), "first");
  EXPECT_EQ(narrow(get(u"USERS5")->getString()), "fifth");
  EXPECT_EQ(get(u"BINDTYPE")->getInt16(), 1);
  // Setting the texts on one database leaves the other at its defaults, although both share the
  // services.
  EXPECT_EQ(narrow(other->valueByName(u"USERS1")->getString()), "");
  EXPECT_EQ(other->valueByName(u"BINDTYPE")->getInt16(), 0);

  log_.clear();
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"BINDTYPE", qvNewResBufInt16(kQvSysVarInt16, 2)); }), eQvInvalidInput);
  EXPECT_TRUE(log_.empty());
  // The text is read after the will-change notice: a wrong kind keeps the old text.
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"USERS1", qvNewResBufInt16(kQvSysVarInt16, 1)); }), eQvInvalidResBuf);
  EXPECT_EQ(log_, std::vector<std::string>{"will *USERS1"});
  EXPECT_EQ(narrow(get(u"USERS1")->getString()), "first");
  // Variables were changed but no undo mark was started, so the count is 0.
  EXPECT_EQ(get(u"UNDOMARKS")->getInt32(), 0);
}

// Undo takes USERSn and BINDTYPE back straight, without a notice; UNDOMARKS counts the undo
// steps held, none while recording is off.
TEST_F(SysVars, UndoTakesUserTextsAndBindTypeBack) {
  EXPECT_EQ(get(u"UNDOMARKS")->getInt32(), 0);
  database_->startUndoMark();
  set(u"USERS3", text(u"before"));
  set(u"BINDTYPE", qvNewResBufInt16(kQvSysVarInt16, 1));
  // Two steps are built, each changing both variables: the first leaves "before" and 1, the second
  // "after" and 0.
  database_->startUndoMark();
  set(u"USERS3", text(u"after"));
  set(u"BINDTYPE", qvNewResBufInt16(kQvSysVarInt16, 0));
  EXPECT_EQ(get(u"UNDOMARKS")->getInt32(), 2);
  // Turning recording off makes the count read 0 but does not drop the steps: once it is on again,
  // both can still be undone below.
  database_->setUndoRecordingOff(true);
  EXPECT_EQ(get(u"UNDOMARKS")->getInt32(), 0);
  database_->setUndoRecordingOff(false);

  log_.clear();
  database_->undo();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(narrow(get(u"USERS3")->getString()), "before");
  EXPECT_EQ(get(u"BINDTYPE")->getInt16(), 1);
  // The second undo goes back past the first set, to the empty text and 0 of a new database.
  database_->undo();
  EXPECT_EQ(narrow(get(u"USERS3")->getString()), "");
  EXPECT_EQ(get(u"BINDTYPE")->getInt16(), 0);
}

// The database-kept variables need write access (after BINDTYPE's range check); the host
// variables are set whatever the database's open mode.
TEST_F(SysVars, OnlyTheDatabaseKeptVariablesNeedWriteAccess) {
  // Takes the write state off the database object directly, so the sets below meet a database that
  // is not open for write.
  database_->impl()->clearState(kQvOpenForWrite);
  log_.clear();
  // The order of the checks shows in the codes: the invalid 2 is refused for its range, and the
  // valid 1 gets as far as the access check.
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"BINDTYPE", qvNewResBufInt16(kQvSysVarInt16, 2)); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"BINDTYPE", qvNewResBufInt16(kQvSysVarInt16, 1)); }), eQvNotOpenForWrite);
  EXPECT_EQ(qvCodeThrownBy([&] { set(u"USERS2", text(u"any")); }), eQvNotOpenForWrite);
  // The access check comes before the notices, so nobody hears of a change that cannot happen.
  EXPECT_TRUE(log_.empty());
  set(u"ATTREQ", qvNewResBufInt16(kQvSysVarInt16, 0));
  EXPECT_FALSE(services_.readATTREQ());
  // Puts the state back, so the database leaves the test open for write as it came.
  database_->impl()->setState(kQvOpenForWrite);
}

}  // namespace
