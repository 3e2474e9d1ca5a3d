// The standard objects of a drawing read from a file: what the file lacks is made and cached,
// what it has is cached as it is, and a complete drawing is left unchanged.
#include <gtest/gtest.h>

#include <string>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/module/default_contents.h"
#include "kit/db/module/standard_objects.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/objects/mline_style.h"

namespace {

class StandardObjectsTest : public KwriteTest {
 protected:
  // The id of the live record name of the table.
  static QvDbObjectId recordOf(QvDbObjectId table, const char16_t* name) {
    return QvDbSymbolTablePtr(table.safeOpenObject(kQvDbForRead))->lookupRecordId(QvString(name));
  }

  static bool hasStandardMlineStyle(QvDbDatabase& database) {
    QvDbDictionaryPtr styles(database.mlineStyleDictionaryId().safeOpenObject(kQvDbForRead));
    return styles->hasName(u"Standard");
  }

  // Erases the viewport "*Active" and removes the "Standard" multiline style.
  static void stripActiveViewportAndMlineStyle(QvDbDatabase& database) {
    QvSmartPtr<QvDbViewportTable> table(database.viewportTableId().safeOpenObject(kQvDbForRead));
    ASSERT_EQ(table->activeRecordId().safeOpenObject(kQvDbForWrite)->erase(), eQvOk);
    QvDbDictionaryPtr styles(database.mlineStyleDictionaryId().safeOpenObject(kQvDbForWrite));
    styles->removeByName(u"Standard");
  }

  static bool hasActiveViewport(QvDbDatabase& database) {
    QvSmartPtr<QvDbViewportTable> table(database.viewportTableId().safeOpenObject(kQvDbForRead));
    return !table->activeRecordId().isNull();
  }
};

// The API-built drawing with one of its standard records erased or renamed, written as R2000
// and read back: an erased "Continuous" is made again ("Solid line"), a renamed style is kept
// as the standard one; each is cached and the header names the styles.
TEST_F(StandardObjectsTest, WhatTheFileLacksIsMadeAndWhatItHasIsCachedAfterTheLoad) {
  struct Case {
    const char* what;
    QvDbObjectId QvDbDatabaseImpl::*table;
    const char16_t* record;   // null: nothing changed
    const char16_t* renamed;  // null: the record is erased
    QvDbObjectId QvDbDatabaseImpl::*cache;
    const char16_t* standard;  // the record cached afterwards
  };
  const Case cases[] = {
      {"Continuous erased", &QvDbDatabaseImpl::linetypeTableId, u"Continuous", nullptr,
       &QvDbDatabaseImpl::continuousLinetypeIdCache, u"Continuous"},
      {"text style renamed", &QvDbDatabaseImpl::textStyleTableId, u"Standard", u"Notes",
       &QvDbDatabaseImpl::standardTextStyleCache, u"Notes"},
      {"dimension style renamed", &QvDbDatabaseImpl::dimStyleTableId, u"Standard", u"Metres",
       &QvDbDatabaseImpl::standardDimStyleCache, u"Metres"},
      {"nothing changed", &QvDbDatabaseImpl::textStyleTableId, nullptr, nullptr,
       &QvDbDatabaseImpl::standardTextStyleCache, u"Standard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    database_ = qvCreateDatabase(nullptr, false, 0);
    kwriteRemoveRawKeeper(keeperClasses_);
    kwriteBuild();
    if (c.record != nullptr) {
      const QvDbObjectPtr table = (database_->databaseImpl()->*c.table).safeOpenObject(kQvDbForWrite);
      const QvDbObjectPtr record = recordOf(database_->databaseImpl()->*c.table, c.record).safeOpenObject(kQvDbForWrite);
      if (c.renamed != nullptr) {
        QvDbSymbolTableRecordPtr::cast(record.get())->setRecordName(QvString(c.renamed));
      } else {
        ASSERT_EQ(record->erase(), eQvOk);
      }
    }
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_, 23);
    QvDbDatabasePtr back = loaderRead(bytes, false);
    QvDbDatabaseImpl& impl = *back->databaseImpl();
    const QvDbObjectId standard = recordOf(impl.*c.table, c.standard);
    ASSERT_FALSE(standard.isNull());
    EXPECT_EQ(impl.*c.cache, standard);
    EXPECT_EQ(back->continuousLinetypeId(), recordOf(impl.linetypeTableId, u"Continuous"));
    EXPECT_EQ(back->valueTEXTSTYLE(), impl.standardTextStyleCache);
    EXPECT_EQ(back->valueDIMTXSTY(), impl.standardTextStyleCache);
    EXPECT_EQ(back->valueDIMSTYLE(), impl.standardDimStyleCache);
    EXPECT_FALSE(back->valueDIMSTYLE().isNull());
    EXPECT_TRUE(hasActiveViewport(*back));
    EXPECT_TRUE(hasStandardMlineStyle(*back));
    const QvDbObjectPtr record = standard.safeOpenObject(kQvDbForRead);
    if (const auto linetype = QvSmartPtr<QvDbLinetypeTableRecord>::cast(record.get())) {
      EXPECT_EQ(linetype->description(), QvString(u"Solid line"));
    }
  }
}

// Each missing object counts one error found, and one fixed only when fixing; without fixing
// nothing is made. The API-built drawing loses its "*Active" viewport and its "Standard"
// multiline style; a new drawing lacks nothing.
TEST_F(StandardObjectsTest, MissingObjectsAreReportedAndMadeOnlyWhenFixing) {
  struct Case {
    bool built;  // the API-built drawing stripped of two objects, else a new drawing
    bool fix;
    int found;
    int fixed;
  };
  for (const Case c : {Case{true, false, 2, 0}, Case{true, true, 2, 2}, Case{false, true, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.built) + std::to_string(c.fix));
    if (c.built) {
      database_ = qvCreateDatabase(nullptr, false, 0);
      kwriteRemoveRawKeeper(keeperClasses_);
      kwriteBuild();
      stripActiveViewportAndMlineStyle(*database_);
    } else {
      database_ = qvCreateDatabase(nullptr, true, 1);
    }
    const QvDbHandle next = database_->databaseImpl()->nextHandle();
    const QvDbObjectId textStyle = database_->valueTEXTSTYLE();
    QvDbAuditInfo info;
    info.setFixErrors(c.fix);
    qvEnsureStandardObjects(*database_, &info, false);
    EXPECT_EQ(info.errorsFoundCount(), c.found);
    EXPECT_EQ(info.errorsFixedCount(), c.fixed);
    EXPECT_EQ(hasActiveViewport(*database_), !c.built || c.fix);
    EXPECT_EQ(hasStandardMlineStyle(*database_), !c.built || c.fix);
    if (c.fix && c.found > 0) continue;
    EXPECT_EQ(database_->databaseImpl()->nextHandle(), next) << "nothing made";
    EXPECT_EQ(database_->valueTEXTSTYLE(), textStyle);
  }
}

// A table that does not open (its stub holds no object, as a damaged record leaves it) is
// reported as an error and passed over; the other steps still run.
TEST_F(StandardObjectsTest, ATableThatDoesNotOpenIsReportedAndPassedOver) {
  database_ = qvCreateDatabase(nullptr, false, 0);
  kwriteRemoveRawKeeper(keeperClasses_);
  kwriteBuild();
  stripActiveViewportAndMlineStyle(*database_);
  const QvDbObjectId damaged = database_->idFromHandle(0xFFFF0, true);
  database_->databaseImpl()->textStyleTableId = damaged;
  QvDbAuditInfo info;
  info.setFixErrors(true);
  EXPECT_EQ(loaderCodeOf([&] { qvEnsureStandardObjects(*database_, &info, true); }), eQvOk);
  EXPECT_EQ(info.errorsFoundCount(), 3) << "the table, \"*Active\" and the multiline style";
  EXPECT_EQ(info.errorsFixedCount(), 2);
  EXPECT_TRUE(hasActiveViewport(*database_));
  EXPECT_TRUE(hasStandardMlineStyle(*database_));
}

// A corpus drawing holds every standard object: checked again after its load, nothing is made
// and nothing reported, and the cached ids are those of its records.
TEST_F(StandardObjectsTest, ACorpusDrawingIsLeftAsItIs) {
  for (const char* name : {"r14-sample.dwg", "r2000-sample.dwg", "r2007-sample.dwg"}) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    const std::vector<QvString> kept = kwriteKeepFileClasses(bytes);
    QvDbDatabasePtr database = loaderRead(bytes, false);
    const QvDbHandle next = database->databaseImpl()->nextHandle();
    QvDbAuditInfo info;
    info.setFixErrors(true);
    qvEnsureStandardObjects(*database, &info, true);
    EXPECT_EQ(info.errorsFoundCount(), 0);
    EXPECT_EQ(database->databaseImpl()->nextHandle(), next);
    EXPECT_EQ(database->continuousLinetypeId(), recordOf(database->linetypeTableId(), u"Continuous"));
    database.release();
    kwriteForgetFileClasses(kept);
  }
}

// "Continuous" behind another linetype is reported with its place ("index 1"); fixing moves it
// to the front and keeps it in the table, without fixing it stays where it is.
TEST_F(StandardObjectsTest, ContinuousOutOfFirstPlaceIsReportedAndMovedToTheFront) {
  for (const bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    database_ = qvCreateDatabase(nullptr, true, 0);
    const QvDbObjectId dashed = qvAddLinetype(*database_, QvString(u"DASHED"), QvString(u"Dashed"));
    QvSmartPtr<QvDbLinetypeTable> table(database_->linetypeTableId().safeOpenObject(kQvDbForWrite));
    table->tableImpl()->moveRecordToFront(dashed);
    const QvDbObjectId continuous = recordOf(database_->linetypeTableId(), u"Continuous");
    table.release();
    QvDbAuditInfo info;
    info.setFixErrors(fix);
    qvEnsureStandardObjects(*database_, &info, fix);
    EXPECT_EQ(info.errorsFoundCount(), 1);
    EXPECT_EQ(info.errorsFixedCount(), fix ? 1 : 0);
    table = QvSmartPtr<QvDbLinetypeTable>(database_->linetypeTableId().safeOpenObject(kQvDbForRead));
    const auto& items = table->tableImpl()->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], fix ? continuous : dashed);
    EXPECT_EQ(recordOf(database_->linetypeTableId(), u"Continuous"), continuous);
    EXPECT_EQ(recordOf(database_->linetypeTableId(), u"DASHED"), dashed);
    EXPECT_EQ(database_->continuousLinetypeId(), continuous);
  }
}

}  // namespace
