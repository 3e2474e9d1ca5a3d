// The section manager: its list through DWG files (a damaged count keeps the references the
// record holds), other filers and DXF, and the flag asking for the list to be rebuilt.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/line.h"
#include "kit/db/objects/section_manager.h"
#include "kit/db/objects/tests/dwg_record_support.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Builds file records by hand, so that the announced count can disagree with the references that
// follow it, and reads them back through a manager. Plain lines stand in for sections, since the
// tests compare ids only.
class SectionManagerTest : public ObjectTest {
 protected:
  QvDbObjectId line() { return make<QvDbLine>()->objectId(); }
  // A file record of a manager: the flag, the count and the references given.
  QvArray<std::uint8_t> record(bool flag, std::int32_t count, const std::vector<QvDbObjectId>& refs) {
    return dwgFileRecord(database_.get(), kR2000, [&](QvDbDwgFiler* out) {
      // The qualified call writes only the base object's part, which readDwgFields reads before
      // its own. The manager added here is a throwaway; flag, count and references come from the
      // arguments.
      EXPECT_EQ(add<QvDbSectionManager>()->QvDbObject::writeDwgFields(out), 0u);
      out->writeBoolean(flag);
      out->writeInt32(count);
      for (QvDbObjectId id : refs) out->writeSoftPointer(id);
    });
  }
  QvDbSectionManagerPtr readRecord(const QvArray<std::uint8_t>& bytes) {
    // Expects the read to succeed, so a record that must be refused has to go through
    // readDwgFileRecord directly.
    QvDbSectionManagerPtr read = add<QvDbSectionManager>();
    EXPECT_EQ(readDwgFileRecord(database_.get(), kR2000, bytes, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); }),
              0u);
    return read;
  }
};

TEST_F(SectionManagerTest, FileRecordsKeepTheLiveReferencesTheyHold) {
  const QvDbObjectId a = line(), b = line(), c = line();
  // The count limits how many references are read, nulls included: 4 announced over a, null, b,
  // null gives a and b, while 1 announced over a and b stops after a. A count beyond the record's
  // end, such as 200000, gives the 3 that are there.
  const struct {
    const char* what;
    std::int32_t count;
    std::vector<QvDbObjectId> refs;
    std::vector<QvDbObjectId> read;
  } cases[] = {
      {"as announced", 3, {a, b, c}, {a, b, c}},
      {"200000 announced, 3 there", 200000, {a, b, c}, {a, b, c}},
      {"null references dropped", 4, {a, QvDbObjectId(), b, QvDbObjectId()}, {a, b}},
      {"fewer announced than there", 1, {a, b}, {a}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbSectionManagerPtr read = readRecord(record(false, c.count, c.refs));
    EXPECT_EQ(read->sectionManagerImpl()->sectionIds, c.read);
    EXPECT_FALSE(read->sectionManagerImpl()->requiresFullUpdate);
  }
  QvDbSectionManagerPtr damaged = add<QvDbSectionManager>();
  // A negative count is refused, unlike one that is too large.
  const QvArray<std::uint8_t> negative = record(true, -1, {});
  EXPECT_EQ(qvCodeThrownBy([&] {
              readDwgFileRecord(database_.get(), kR2000, negative,
                                [&](QvDbDwgFiler* in) { return damaged->readDwgFields(in); });
            }),
            eQvObjectImproperlyRead);
}

TEST_F(SectionManagerTest, WritingToAFileRebuildsTheListFirst) {
  // A file gets the list rebuilt (the flag cleared, the drawing's sections, here none, added to
  // it) with the live ids.
  QvDbSectionManagerPtr manager = add<QvDbSectionManager>();
  const QvDbObjectId kept = line();
  QvSmartPtr<QvDbLine> erased = make<QvDbLine>();
  erased->erase(true);
  // The erased line's id is not null, so only a check for erased objects can drop it.
  manager->sectionManagerImpl()->sectionIds = {kept, erased->objectId()};
  const QvArray<std::uint8_t> bytes = dwgFileRecord(database_.get(), kR2000, [&](QvDbDwgFiler* out) {
    EXPECT_EQ(manager->writeDwgFields(out), 0u);
  });
  QvDbSectionManagerPtr read = readRecord(bytes);
  // A new manager starts with the flag set, as the DXF test shows, so false here must come from
  // the record.
  EXPECT_FALSE(read->sectionManagerImpl()->requiresFullUpdate);
  EXPECT_EQ(read->sectionManagerImpl()->sectionIds, std::vector<QvDbObjectId>{kept});

  // Other filers carry the list position by position.
  QvDbSectionManagerPtr copy = add<QvDbSectionManager>();
  dwgKindCopy(*manager, *copy, kQvCopyFiler, kR2000);
  EXPECT_EQ(copy->sectionManagerImpl()->sectionIds, manager->sectionManagerImpl()->sectionIds);
}

TEST_F(SectionManagerTest, DxfTakesOnlyOneAsTheFlagAndWritesTheListAsItIs) {
  QvDbSectionManagerPtr manager = add<QvDbSectionManager>();
  std::vector<RecordedItem> items = dxfItems(*manager);
  EXPECT_EQ(ownCodes(items), (std::vector<int>{70, 90}));
  // With an empty list the count (90) is the last item, which puts the flag (70) just before it.
  EXPECT_EQ(items[items.size() - 2].integer, 1);
  EXPECT_EQ(items.back().integer, 0);

  const QvDbObjectId a = line();
  // The manager's flag is still set here, yet the line's id is written without a rebuild.
  manager->sectionManagerImpl()->sectionIds = {a};
  items = dxfItems(*manager);
  for (const std::int64_t flag : {0, 1, 2}) {
    SCOPED_TRACE(flag);
    for (RecordedItem& each : items)
      if (each.code == 70) each.integer = flag;
    QvDbSectionManagerPtr read = dxfObject<QvDbSectionManager>(items);
    // A flag of 2 reads as false, so a plain nonzero test would fail here.
    EXPECT_EQ(read->sectionManagerImpl()->requiresFullUpdate, flag == 1);
    EXPECT_EQ(read->sectionManagerImpl()->sectionIds, std::vector<QvDbObjectId>{a});
  }
}

}  // namespace
