// The dictionary of system variables on a started database module: lookups in any case,
// registration and removal with the module, and each record's form.
#include <gtest/gtest.h>

#include "kit/db/sysvars/tests/sysvar_test_support.h"

namespace {

// Each spelling has to reach the same angle variable, so the lookup folds case before it searches.
// A name that has no record raises an error; the caller does not get a null buffer.
TEST_F(SysVars, NamesAreFoundInAnyCaseAndUnknownOnesAreInvalidInput) {
  for (const char16_t* name : {u"angbase", u"AngBase", u"ANGBASE"}) {
    const QvResBufPtr value = database_->valueByName(name);
    EXPECT_EQ(value->typeCode(), kQvSysVarAngle);
    EXPECT_EQ(value->getDouble(), 0.0);
  }
  // The lookup runs inside a lambda because the check is on the code it throws. The name is
  // streamed so that a failure tells which of the list it was.
  for (const char16_t* name : {u"MENUNAME", u"ENDCAPS", u"UCSORGTOP", u"*USERS1", u""})
    EXPECT_EQ(qvCodeThrownBy([&] { database_->valueByName(name); }), eQvInvalidInput) << narrow(name);
  QvRxDictionaryPtr registry = qvSystemRegistry();
  EXPECT_TRUE(registry->hasName(kQvSysVarDictionaryKey));
  EXPECT_TRUE(registry->hasName(kQvSetVarDictionaryKey));
}

TEST_F(SysVars, StoppingTheModuleRemovesBothDictionaries) {
  // The module stops while the fixture's database is still open, so the checks below see a live
  // database without its dictionaries.
  module_->stopModule();
  QvRxDictionaryPtr registry = qvSystemRegistry();
  EXPECT_FALSE(registry->hasName(kQvSysVarDictionaryKey));
  EXPECT_FALSE(registry->hasName(kQvSetVarDictionaryKey));
  // The record lookup gives null when the dictionary is gone, whereas the database's lookup raises
  // an error.
  EXPECT_FALSE(qvSysVarRecord(u"ANGBASE"));
  // The code differs from that of an unknown name: eQvNotImplementedYet tells a missing dictionary
  // from a missing variable, which is eQvInvalidInput.
  EXPECT_EQ(qvCodeThrownBy([&] { database_->valueByName(u"ANGBASE"); }), eQvNotImplementedYet);
  module_->startModule();
  // The database made before the stop answers again after the restart, without being created anew.
  EXPECT_EQ(database_->valueByName(u"LTSCALE")->getDouble(), 1.0);
  // Registering again replaces both dictionaries with fresh ones.
  const QvRxObjectPtr before = qvSystemRegistry()->itemByName(kQvSetVarDictionaryKey);
  qvRegisterSystemVariables();
  // The old dictionary is still held by "before", so its address can't be used again for the new
  // one and comparing addresses is sound.
  EXPECT_NE(qvSystemRegistry()->itemByName(kQvSetVarDictionaryKey).get(), before.get());
  EXPECT_EQ(qvSystemRegistry()->itemByName(kQvSysVarDictionaryKey).get(), qvSysVarDictionary());
  EXPECT_EQ(database_->valueByName(u"LTSCALE")->getDouble(), 1.0);
}

// Every variable stands under its name in upper case and is found by the name in lower case;
// a name written in another case is entered upper-cased.
TEST_F(SysVars, EveryVariableIsKeptUnderItsUpperCaseName) {
  int count = 0;
  for (auto it = qvSysVarDictionary()->newIterator(kQvDictIterKeyOrder); !it->done(); it->next(), ++count) {
    // Both copies start from the stored key: the upper-cased one must equal it, the lower-cased
    // one must lead back to the same record object, not just to an equal one.
    QvString upper = it->key(), lower = it->key();
    upper.makeUpper();
    lower.makeLower();
    EXPECT_TRUE(it->key() == upper) << narrow(it->key().c_str());
    EXPECT_EQ(qvSysVarRecord(lower).get(), it->object().get()) << narrow(lower.c_str());
  }
  // An empty dictionary would pass the loop without a single check; this bound makes that fail.
  EXPECT_GT(count, 300);
  // This dictionary tells case apart, so finding MIXEDCASE and not MixedCase proves that the name
  // was changed on entry and not by the search.
  QvRxDictionaryPtr caseSensitive = qvNewUnlockedDictionary();
  QvSysVarInfo* entered = qvEnterSysVar(*caseSensitive, u"MixedCase", nullptr, nullptr, nullptr);
  EXPECT_EQ(caseSensitive->itemByName(QvString(u"MIXEDCASE")).get(), entered);
  EXPECT_FALSE(caseSensitive->hasName(QvString(u"MixedCase")));
}

// The records of a table live while anything holds one of them, past the module's stop and past
// their dictionary; a later row replaces an earlier one of the same name.
TEST_F(SysVars, TableRecordsLiveWhileHeld) {
  // The old record stays held across the restart. That keeps it usable and also keeps its address
  // taken, so the comparison with the new record can't be met by reused storage.
  QvSysVarInfoPtr tableRecord = record(u"LTSCALE");
  module_->stopModule();
  module_->startModule();
  EXPECT_NE(record(u"LTSCALE").get(), tableRecord.get());
  EXPECT_EQ(tableRecord->value(database_.get())->getDouble(), 1.0);
  tableRecord.release();

  // Lambdas without captures convert to plain getter pointers. Their results, 1 and 2, tell which
  // row a value came from.
  constexpr QvSysVarGetter first = [](QvDbDatabase*) { return qvNewResBufInt16(kQvSysVarInt16, 1); };
  constexpr QvSysVarGetter second = [](QvDbDatabase*) { return qvNewResBufInt16(kQvSysVarInt16, 2); };
  // "Twice" and "TWICE" both become the key TWICE, so three rows leave two entries, and TWICE
  // keeps the getter of the last row.
  const QvSysVarRow rows[] = {{u"Twice", first}, {u"ONCE", first}, {u"TWICE", second}};
  QvRxDictionaryPtr dictionary = qvNewUnlockedDictionary();
  qvEnterSysVars(*dictionary, rows);
  // Taken before the dictionary is released below, so this one reference is what keeps the record
  // alive for the last check.
  const QvSysVarInfoPtr held = qvSysVarRecord(*dictionary, u"ONCE");
  EXPECT_EQ(dictionary->itemCount(), 2);
  // The key is TWICE and the dictionary tells case apart, so the record lookup itself must fold
  // the name it is given.
  EXPECT_EQ(qvSysVarRecord(*dictionary, u"twice")->getter, second);
  EXPECT_EQ(qvSysVarRecord(*dictionary, u"Once")->getter, first);
  dictionary.release();
  // The getter ignores its database, which is why null will do here.
  EXPECT_EQ(held->value(nullptr)->getInt16(), 1);
}

// Each record's getter form, whether it can be set and whether it converts.
TEST_F(SysVars, RecordsGiveTheirVariablesForm) {
  // The type is what the getter gives before any conversion. CLAYER, for instance, is listed as an
  // id although users read a layer name, and its converter makes up the difference.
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
      {u"DIMSTYLE", kQvSysVarId, true, true},        {u"DWGCODEPAGE", kQvSysVarInt16, false, true},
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
      {u"IMAGEFRAME", kQvSysVarInt16, true, false},  {u"SYSCODEPAGE", kQvSysVarInt16, false, true},
      {u"CTAB", kQvSysVarId, true, true},            {u"WORLDUCS", kQvSysVarInt16, false, false},
  };
  for (const auto& row : rows) {
    const QvSysVarInfoPtr found = record(row.name);
    // The helper has already reported the missing record; skipping it avoids a null dereference
    // and lets the remaining rows be checked.
    if (!found) continue;
    EXPECT_EQ(found->value(database_.get())->typeCode(), row.type) << narrow(row.name);
    EXPECT_EQ(found->setter != nullptr, row.settable) << narrow(row.name);
    EXPECT_EQ(found->converter != nullptr, row.converts) << narrow(row.name);
  }
  // A record without a setter must refuse an assignment with an error and not call through the
  // null pointer.
  EXPECT_EQ(qvCodeThrownBy([&] { record(u"TDUCREATE")->assign(database_.get(), qvNewResBufDouble(5001, 1.0).get()); }),
            eQvInvalidInput);
  // LENSLENGTH is the active viewport's, not the header variable's: read only.
  EXPECT_FALSE(record(u"LENSLENGTH")->setter);
  // Being read only does not stop it from being read: the getter still gives a real.
  EXPECT_EQ(get(u"LENSLENGTH")->typeCode(), kQvSysVarReal);
}

}  // namespace
