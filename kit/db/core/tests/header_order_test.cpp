#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/header/header_order.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/tests/id_filer_recorder.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/db/core/tests/versioned_copy_filer.h"

namespace {

// A distinct value for the seed-th variable: flags alternate, numbers and texts follow the
// seed, ids are stubs under handles from 0x200.
template <class T>
  requires std::is_arithmetic_v<T>
void writerSet(T& field, int seed, QvDbDatabase*) {
  field = sizeof(T) == 1 ? T(seed % 2) : T(seed + (std::is_floating_point_v<T> ? 0.25 : 0));
}
void writerSet(QvGePoint2d& field, int seed, QvDbDatabase*) { field = QvGePoint2d(seed, -seed); }
void writerSet(QvGePoint3d& field, int seed, QvDbDatabase*) {
  field = QvGePoint3d(seed, seed + 0.5, -seed);
}
void writerSet(QvGeVector3d& field, int seed, QvDbDatabase*) {
  field = QvGeVector3d(seed, 0.5, -seed);
}
void writerSet(QvString& field, int seed, QvDbDatabase*) {
  std::u16string text = u"t";
  for (char digit : std::to_string(seed)) text += char16_t(digit);
  field = QvString(text.c_str());
}
// Ids lead to resident objects, so that the cached standard ids count as alive.
NoticeLog writerLog;
void writerSet(QvDbObjectId& field, int seed, QvDbDatabase* database) {
  field = database->idFromHandle(QvDbHandle(0x200 + seed));
  if (field.isNull()) {
    field = database->addObject(LoggedObject::make(&writerLog, "object").get(), QvDbObjectId(),
                                QvDbHandle(0x200 + seed));
  }
}
void writerSet(QvCmColor& field, int seed, QvDbDatabase*) { field.setColorIndex(seed % 250 + 1); }
void writerSet(QvDateTime& field, int seed, QvDbDatabase*) {
  field.setJulianDate(2450000.0 + seed + 0.5);
}
template <class T>
void writerSet(QvSmartPtr<T>&, int, QvDbDatabase*) {}

// Every header and dimension variable, the file's own values and the standard ids get a
// distinct value.
void writerScramble(QvDbDatabase* database) {
  QvDbDatabaseImpl& r = *database->databaseImpl();
  int seed = 1;
#define QV_HEADER_VAR(NAME, KIND, FIELD, ...) writerSet(r.header.FIELD, seed++, database);
#include "kit/db/core/header/header_vars.def"
#define QV_DIM_VAR(NAME, KIND, FIELD, ...) writerSet(r.FIELD, seed++, database);
#include "kit/db/core/header/dim_vars.def"
  for (auto& real : r.fileValues.reals) writerSet(real, seed++, database);
  for (auto& text : r.fileValues.texts) writerSet(text, seed++, database);
  for (auto* id : {&r.blockTableId, &r.layerTableId, &r.textStyleTableId, &r.linetypeTableId,
                   &r.viewTableId, &r.ucsTableId, &r.viewportTableId, &r.regAppTableId,
                   &r.dimStyleTableId, &r.vxTableId, &r.namedObjectsDictId,
                   &r.fileValues.currentViewportEntityHeaderId, &r.fileValues.paperSpaceId})
    writerSet(*id, seed++, database);
#define QV_STANDARD_DICTIONARY(getter, name, quiet) writerSet(r.getter##Cache, seed++, database);
#include "kit/db/core/database/standard_dictionaries.def"
#undef QV_STANDARD_DICTIONARY
#define QV_STANDARD_RECORD(getter, table, name) writerSet(r.getter##Cache, seed++, database);
#include "kit/db/core/database/standard_records.def"
#undef QV_STANDARD_RECORD
}

std::vector<std::uint8_t> writerBytes(QvDbDwgFiler& filer) {
  std::vector<std::uint8_t> bytes(filer.tell());
  filer.seek(0, 0);
  if (!bytes.empty()) filer.readBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

class HeaderOrder : public ObjectBaseTest {
 protected:
  void SetUp() override {
    ObjectBaseTest::SetUp();
    QvDbDatabase::registerClass();
    QvDbObjectContextManager::registerClass();
    source_ = writerDatabase();
    target_ = writerDatabase();
  }
  void TearDown() override {
    source_.release();
    target_.release();
    QvDbObjectContextManager::unregisterClass();
    QvDbDatabase::unregisterClass();
    ObjectBaseTest::TearDown();
  }
  static QvDbDatabasePtr writerDatabase() {
    return QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  }
  // Writes the source's record for version, reads it into the target (which must take every
  // byte), and answers the bytes.
  std::vector<std::uint8_t> writerRoundTrip(int version) {
    VersionedCopyFiler filer(version);
    source_->writeDwgFields(&filer);
    const std::uint64_t written = filer.tell();
    filer.seek(0, 0);
    EXPECT_EQ(target_->readDwgFields(&filer), eQvOk);
    EXPECT_EQ(filer.tell(), written) << "version " << version;
    return writerBytes(filer);
  }
  QvDbDatabaseImpl& src() { return *source_->databaseImpl(); }
  QvDbDatabaseImpl& dst() { return *target_->databaseImpl(); }

  QvDbDatabasePtr source_, target_;
};

// Every version's rows read back what was written: the target consumes exactly the written
// bytes and writes them again unchanged, and the rows that a version lacks stay untouched.
TEST_F(HeaderOrder, EveryVersionReadsBackWhatItWrote) {
  struct Case {
    int version;
    bool hasUcsOrtho;    // R2000 on: orthographic UCS rows, PSVPSCALE
    bool hasLayoutDict;  // R2000 on
    bool hasMaterial;    // 2007 on
    bool hasMzs;         // 2010 on
  };
  for (const Case& c : {Case{15, false, false, false, false}, Case{21, false, false, false, false},
                        Case{23, true, true, false, false}, Case{25, true, true, false, false},
                        Case{27, true, true, true, false}, Case{29, true, true, true, true}}) {
    SCOPED_TRACE(c.version);
    source_ = writerDatabase();
    target_ = writerDatabase();
    writerScramble(source_.get());
    // Values old files hold as the legacy DIMFIT and DIMUNIT (DIMFIT 4, DIMUNIT 6).
    src().dimatfit = 3;
    src().dimtmove = 1;
    src().dimlunit = 4;
    src().dimfrac = 2;
    // Only file filers keep the paper space block read; a copy reads it and drops it.
    src().fileValues.paperSpaceId = QvDbObjectId();
    const auto first = writerRoundTrip(c.version);
    VersionedCopyFiler again(c.version);
    target_->writeDwgFields(&again);
    EXPECT_TRUE(writerBytes(again) == first);

    EXPECT_EQ(dst().header.ltscale, src().header.ltscale);
    EXPECT_EQ(dst().header.ucsxdir, src().header.ucsxdir);
    EXPECT_EQ(dst().header.clayer, src().header.clayer);
    EXPECT_EQ(dst().dimclrt, src().dimclrt);
    EXPECT_EQ(dst().dimtmove, 1);
    EXPECT_EQ(dst().dimfrac, 2);
    EXPECT_EQ(dst().blockTableId, src().blockTableId);
    EXPECT_EQ(dst().namedObjectsDictId, src().namedObjectsDictId);
    EXPECT_EQ(dst().modelSpaceIdCache, src().modelSpaceIdCache);
    EXPECT_EQ(dst().header.psvpscale == src().header.psvpscale, c.hasUcsOrtho);
    EXPECT_EQ(dst().header.pucsorgback == src().header.pucsorgback, c.hasUcsOrtho);
    EXPECT_EQ(dst().layoutDictionaryIdCache == src().layoutDictionaryIdCache, c.hasLayoutDict);
    EXPECT_EQ(dst().header.cmaterial == src().header.cmaterial, c.hasMaterial);
    EXPECT_EQ(dst().dimmzs == src().dimmzs, c.hasMzs);
    EXPECT_EQ(dst().dimblk == src().dimblk, c.version >= 22);
    // A copy filer carries neither the handle seed nor the viewport entity header table.
    EXPECT_EQ(dst().fileHandseed(), 0u);
    EXPECT_TRUE(dst().vxTableId.isNull());
  }
}

// A file may hold values no setter accepts and name no tables (the reader stores them raw): the
// getters answer them and every version writes them back as they are.
TEST_F(HeaderOrder, StoredValuesNoSetterAcceptsAreAnsweredAndWrittenBackAsStored) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  for (int version : {15, 21, 23, 27, 29}) {
    SCOPED_TRACE(version);
    source_ = writerDatabase();
    target_ = writerDatabase();
    src().header.ltscale = nan;
    src().header.celtscale = -infinity;
    src().header.lunits = 99;
    src().dimadec = -50;
    src().header.clayer = QvDbObjectId();
    EXPECT_TRUE(std::isnan(source_->valueLTSCALE()));
    EXPECT_EQ(source_->valueLUNITS(), 99);
    EXPECT_TRUE(source_->valueCLAYER().isNull());
    writerRoundTrip(version);
    EXPECT_TRUE(std::isnan(dst().header.ltscale));
    EXPECT_EQ(dst().header.celtscale, -infinity);
    EXPECT_EQ(dst().header.lunits, 99);
    if (version >= 23) EXPECT_EQ(dst().dimadec, -50);  // no DIMADEC before R2000
    EXPECT_TRUE(dst().header.clayer.isNull());
  }
}

// The flags word of R2000 on packs lineweight index, caps, joins and five switches.
TEST_F(HeaderOrder, FlagsWordCarriesLineweightAndSwitches) {
  struct Case {
    std::int32_t celweight, expected;
    std::uint8_t lwdisplay, xedit;
    std::int32_t endcaps, joinstyle;
  };
  for (const Case& c : {Case{0, 0, 1, 1, 0, 0}, Case{25, 25, 0, 0, 2, 3},
                        Case{-1, -1, 1, 0, 1, 1}, Case{-3, -3, 0, 1, 3, 0},
                        Case{17, -3, 1, 1, 0, 2}}) {
    SCOPED_TRACE(c.celweight);
    target_ = writerDatabase();
    writerScramble(source_.get());
    src().header.celweight = c.celweight;
    src().header.lwdisplay = c.lwdisplay;
    src().header.xedit = c.xedit;
    src().header.endcaps = c.endcaps;
    src().header.joinstyle = c.joinstyle;
    writerRoundTrip(kQvDwgVersionR2000);
    EXPECT_EQ(dst().header.celweight, c.expected);
    EXPECT_EQ(dst().header.lwdisplay, c.lwdisplay);
    EXPECT_EQ(dst().header.xedit, c.xedit);
    EXPECT_EQ(dst().header.endcaps, c.endcaps);
    EXPECT_EQ(dst().header.joinstyle, c.joinstyle);
  }
}

// The plot style reference follows CEPSNTYPE only when it is 3 (by object).
TEST_F(HeaderOrder, PlotStyleReferenceOnlyForTypeThree) {
  for (std::int32_t type : {3, 1}) {
    target_ = writerDatabase();
    writerScramble(source_.get());
    src().header.cepsntype = type;
    writerRoundTrip(kQvDwgVersionR2000);
    EXPECT_EQ(dst().header.cepsnid.isNull(), type != 3) << type;
  }
}

// An id filer learns every reference and no value: the nine tables, the viewport entity
// header table and the named-objects dictionary as owners, the rest as pointers.
TEST_F(HeaderOrder, IdFilerGetsReferencesOnly) {
  writerScramble(source_.get());
  QvStaticRxObject<IdFilerRecorder> filer;
  source_->writeDwgFields(&filer);
  std::vector<QvDbObjectId> owners;
  int pointers = 0;
  for (const auto& [kind, id] : filer.references) {
    if (kind == kQvHardOwnerRef) owners.push_back(id);
    if (kind == kQvHardPointerRef) ++pointers;
  }
  const QvDbDatabaseImpl& r = src();
  EXPECT_EQ(owners, (std::vector<QvDbObjectId>{r.blockTableId, r.layerTableId,
                                               r.textStyleTableId, r.linetypeTableId,
                                               r.viewTableId, r.ucsTableId, r.viewportTableId,
                                               r.regAppTableId, r.dimStyleTableId, r.vxTableId,
                                               r.namedObjectsDictId}));
  // Version 29: 6 current ids, 6 UCS ids, 8 dimension ids, the 8 dictionaries, CEPSNID
  // (seeded type is not 3), the 5 block and linetype ids, 3 visual styles.
  EXPECT_EQ(pointers, 6 + 6 + 8 + 8 + 5 + 3);
  EXPECT_EQ(filer.references.front().second, r.header.clayer);
}

TEST_F(HeaderOrder, ReservedGroupByVersion) {
  struct Case {
    int version;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<std::uint8_t> shorts(8, 0xFF);
  std::vector<std::uint8_t> withTail = shorts;
  withTail.insert(withTail.end(), 9, 0);
  for (const Case& c : {Case{19, {}}, Case{23, shorts}, Case{25, withTail}}) {
    VersionedCopyFiler filer(c.version);
    qvWriteDwgHeaderReserved(&filer);
    EXPECT_EQ(writerBytes(filer), c.bytes) << c.version;
    filer.seek(0, 0);
    qvReadDwgHeaderReserved(&filer);
    EXPECT_EQ(filer.tell(), c.bytes.size());
  }
}

}  // namespace
