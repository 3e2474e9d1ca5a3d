// Indexes: the date every index files and its up-to-date test, the layer index's entries by
// filer kind and in DXF, its iterator over the buffers of a filter's layers, and the spatial
// index that a drawing read from a file does not keep.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/objects/filter.h"
#include "kit/db/objects/id_buffer.h"
#include "kit/db/objects/layer_index.h"
#include "kit/db/objects/spatial_index.h"
#include "kit/db/objects/tests/dwg_record_support.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/entities/line.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// Builds one recorded DXF item. A call fills just the slot its code uses, integer, real or text,
// and leaves the others at zero or empty.
RecordedItem item(int code, std::int64_t integer = 0, double real = 0.0, const char16_t* text = u"") {
  RecordedItem made;
  made.code = code;
  made.integer = integer;
  made.real = real;
  made.text = QvString(text);
  return made;
}

// An id travels in the integer slot as the address of its stub, so the item has meaning only while
// the database that owns the stub exists.
RecordedItem idItem(int code, QvDbObjectId id) {
  return item(code, std::int64_t(reinterpret_cast<std::uintptr_t>(id.stub())));
}

class IndexTest : public ObjectTest {
 protected:
  QvDbObjectId line() { return make<QvDbLine>()->objectId(); }
  // Returns an id that is not null but whose object is erased, for checking which filers drop such
  // entities.
  QvDbObjectId erasedLine() {
    QvSmartPtr<QvDbLine> made = make<QvDbLine>();
    made->erase(true);
    return made->objectId();
  }
  QvDbObjectId layer(const char16_t* name) {
    QvSmartPtr<QvDbLayerTableRecord> record = QvDbLayerTableRecord::newInstance();
    // The record is named before it is added to the table.
    qvAssignRecordName(record.get(), name);
    QvSmartPtr<QvDbSymbolTable> table =
        QvSmartPtr<QvDbSymbolTable>::cast(database_->layerTableId().safeOpenObject(kQvDbForWrite).get());
    return table->addRecord(record.get());
  }
  // Makes a buffer holding the ids in the order given; an empty list gives a valid buffer with
  // nothing in it.
  QvDbObjectId buffer(const std::vector<QvDbObjectId>& ids) {
    QvDbIdBufferPtr made = add<QvDbIdBuffer>();
    for (QvDbObjectId id : ids) made->addId(id);
    return made->objectId();
  }
  // An index brought up to date after every change the database holds.
  QvDbLayerIndexPtr currentIndex() {
    QvDbLayerIndexPtr index = add<QvDbLayerIndex>();
    // Day 4000000 lies thousands of years after 2451545, the Julian day in the year 2000 used in
    // other tests, so no change made while the test runs can be later.
    index->indexImpl()->lastUpdated.setDayAndMilliseconds(4000000, 0);
    return index;
  }
  // Names go in unchecked, so a test can name a layer that the database does not have.
  QvDbLayerFilterPtr filterOf(const std::vector<const char16_t*>& names) {
    QvDbLayerFilterPtr filter = add<QvDbLayerFilter>();
    for (const char16_t* name : names) filter->addLayer(name);
    return filter;
  }
  // A copy of source through a filer of kind.
  template <class T>
  QvSmartPtr<T> kindCopy(const T& source, int kind) {
    // The copy joins the database first and is then filled from what source writes to the filer.
    QvSmartPtr<T> copy = add<T>();
    dwgKindCopy(source, *copy, kind, kR2000);
    return copy;
  }
};

// ---- the date of every index

TEST_F(IndexTest, TheDateGoesToDxfAsAJulianDateAndDwgMillisecondsStopAtTheDaysEnd) {
  QvDbLayerIndexPtr index = add<QvDbLayerIndex>();
  // 43200000 milliseconds are half of the 86400000 in a day, so the DXF value is 2451545 + 0.5.
  index->indexImpl()->lastUpdated.setDayAndMilliseconds(2451545, 43200000);
  const std::vector<RecordedItem> items = dxfItems(*index);
  const RecordedItem* date = itemOf(items, 40);
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->real, 2451545.5);
  QvDbLayerIndexPtr read = dxfObject<QvDbLayerIndex>(items);
  EXPECT_EQ(read->lastUpdated().dayNumber(), 2451545u);
  EXPECT_EQ(read->lastUpdated().milliseconds(), 43200000u);

  // A negative date changes nothing.
  std::vector<RecordedItem> negative = items;
  for (RecordedItem& each : negative)
    if (each.code == 40) each.real = -3.0;
  // Day 0 is what the new index held before reading.
  EXPECT_EQ(dxfObject<QvDbLayerIndex>(negative)->lastUpdated().dayNumber(), 0u);

  KindedCopyFiler filer(kQvCopyFiler, kR2000);
  QvDbLayerIndexPtr blank = add<QvDbLayerIndex>();
  // The qualified call writes the object part alone, so that the day and milliseconds can follow
  // by hand where the index part expects them.
  ASSERT_EQ(blank->QvDbObject::writeDwgFields(&filer), 0u);
  filer.writeInt32(2451545);
  // More than a day's 86400000 milliseconds; reading brings it down to 86399999, the last one of
  // the day, and does not carry over into the next day.
  filer.writeInt32(90000000);
  filer.seek(0, 0);
  QvDbLayerIndexPtr clamped = add<QvDbLayerIndex>();
  // Qualified again, because the filer holds no layer entries for the full read to find.
  ASSERT_EQ(clamped->QvDbIndex::readDwgFields(&filer), 0u);
  EXPECT_EQ(clamped->lastUpdated().milliseconds(), 86399999u);
}

TEST_F(IndexTest, AnIndexIsUpToDateOnlyInADatabaseNotUpdatedSince) {
  // Never given a date, so it counts as out of date even though it is in the database.
  QvDbLayerIndexPtr stale = add<QvDbLayerIndex>();
  EXPECT_FALSE(stale->isUpToDate());
  EXPECT_TRUE(currentIndex()->isUpToDate());
  // It has the same late date as the current index but was never added to a database, so there is
  // nothing to compare the date with.
  QvDbLayerIndexPtr loose = QvDbLayerIndex::newInstance();
  loose->indexImpl()->lastUpdated.setDayAndMilliseconds(4000000, 0);
  EXPECT_FALSE(loose->isUpToDate());
}

// ---- the layer index

TEST_F(IndexTest, LayerIndexEntriesTravelOnlyWithFilesAndReferenceCollection) {
  QvDbLayerIndexPtr index = currentIndex();
  // One entry with a filled buffer and one with an empty buffer, so an entry must survive even
  // when its count is 0.
  index->layerIndexImpl()->entries = {{u"walls", 2, buffer({line(), line()})}, {u"doors", 0, buffer({})}};
  const struct {
    int kind;
    bool carried;
  } cases[] = {{kQvIdFiler, true}, {kQvCopyFiler, false}, {kQvUndoFiler, false}, {kQvDeepCloneFiler, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    QvDbLayerIndexPtr copy = kindCopy(*index, c.kind);
    // The date travels with every kind listed, including those that leave the entries behind.
    EXPECT_EQ(copy->lastUpdated().dayNumber(), 4000000u);
    EXPECT_EQ(copy->layerIndexImpl()->entries.size(), c.carried ? 2u : 0u);
    if (!c.carried) continue;
    EXPECT_EQ(copy->layerIndexImpl()->entries[0].name, QvString(u"walls"));
    EXPECT_EQ(copy->layerIndexImpl()->entries[0].count, 2);
    EXPECT_EQ(copy->findIdBuffer(u"doors"), index->findIdBuffer(u"doors"));
  }

  // From a real file record, and a count the record cannot hold.
  const QvArray<std::uint8_t> record = dwgFileRecord(database_.get(), kR2000, [&](QvDbDwgFiler* out) {
    EXPECT_EQ(index->writeDwgFields(out), 0u);
  });
  QvDbLayerIndexPtr read = add<QvDbLayerIndex>();
  EXPECT_EQ(readDwgFileRecord(database_.get(), kR2000, record, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); }),
            0u);
  // The lookup ignores case: WALLS finds the entry stored as walls.
  EXPECT_EQ(read->findIdBuffer(u"WALLS"), index->findIdBuffer(u"walls"));
  const QvArray<std::uint8_t> damaged = dwgFileRecord(database_.get(), kR2000, [&](QvDbDwgFiler* out) {
    // The index part is written properly, so the failure can come only from the entry count after
    // it.
    EXPECT_EQ(add<QvDbLayerIndex>()->QvDbIndex::writeDwgFields(out), 0u);
    // Announces 200000 entries with none behind it. The reader must throw instead of returning a
    // code or trying to read them all.
    out->writeInt32(200000);
  });
  const QvResultCode thrown = qvCodeThrownBy([&] {
    readDwgFileRecord(database_.get(), kR2000, damaged, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); });
  });
  EXPECT_EQ(thrown, eQvObjectImproperlyRead);
}

TEST_F(IndexTest, DxfEntriesAreAddedAtTheirCount) {
  const QvDbObjectId first = buffer({}), second = buffer({});
  // An entry is added when its 90 arrives, from the latest name and buffer. So kept replaces lost
  // before any count comes, then 360 and 90 complete it, while "no count" never gets its 90 and is
  // dropped.
  QvDbLayerIndexPtr index = dxfObject<QvDbLayerIndex>({
      item(100, 0, 0.0, u"AcDbIndex"), item(40, 0, 2451545.25), item(100, 0, 0.0, u"AcDbLayerIndex"),
      item(8, 0, 0.0, u"lost"), item(8, 0, 0.0, u"kept"), idItem(360, first), item(90, 4),
      item(8, 0, 0.0, u"no count"), idItem(360, second)});
  const std::vector<QvDbLayerIndexEntry>& entries = index->layerIndexImpl()->entries;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, QvString(u"kept"));
  EXPECT_EQ(entries[0].count, 4);
  EXPECT_EQ(entries[0].idBuffer, first);

  const std::vector<RecordedItem> written = dxfItems(*index);
  // The count is written last of the three, which the reader relies on to add the entry.
  EXPECT_EQ(ownCodes(written), (std::vector<int>{8, 360, 90}));
  EXPECT_EQ(dxfObject<QvDbLayerIndex>(written)->layerIndexImpl()->entries.size(), 1u);
}

TEST_F(IndexTest, TheIteratorWalksTheBuffersOfTheFiltersLayersInTurn) {
  layer(u"Walls");
  layer(u"Doors");
  const QvDbObjectId a = line(), b = line(), c = line();
  QvDbLayerIndexPtr index = currentIndex();
  // The names differ in case from both the layers and the filter, so the match must ignore case.
  index->layerIndexImpl()->entries = {{u"WALLS", 2, buffer({a, b})}, {u"doors", 1, buffer({c})}};

  QvDbFilteredBlockIteratorPtr it = index->newIterator(filterOf({u"Walls", u"Doors"}).get());
  ASSERT_TRUE(it);
  // A new iterator already stands on the first id, so that one is taken before next is called. The
  // loop then collects b from the first buffer and c from the second, and ends on the null id.
  std::vector<QvDbObjectId> walked = {it->currentId()};
  for (QvDbObjectId id = it->next(); !id.isNull(); id = it->next()) walked.push_back(id);
  EXPECT_EQ(walked, (std::vector<QvDbObjectId>{a, b, c}));
  EXPECT_TRUE(it->currentId().isNull());

  // Seeking works after the walk has run off the end, and reaches an id in the second buffer.
  EXPECT_TRUE(it->seek(c));
  EXPECT_EQ(it->currentId(), c);
  // A new line is in none of the buffers, so it cannot be found.
  EXPECT_FALSE(it->seek(line()));
  EXPECT_TRUE(it->idQuery(a));
  EXPECT_EQ(it->realQuery(), 0.0);
}

TEST_F(IndexTest, AnIteratorNeedsACurrentIndexAndAValidLayerFilter) {
  layer(u"Walls");
  QvDbLayerIndexPtr index = currentIndex();
  index->layerIndexImpl()->entries = {{u"Walls", 0, buffer({})}};
  // An index that is out of date, or a filter naming an unknown layer, gives a null iterator; the
  // failures in the table below throw instead.
  EXPECT_FALSE(add<QvDbLayerIndex>()->newIterator(filterOf({u"Walls"}).get()));  // never updated
  EXPECT_FALSE(index->newIterator(filterOf({u"Roof"}).get()));                    // no such layer
  // A filter without layers is still valid and gives an iterator.
  EXPECT_TRUE(index->newIterator(filterOf({}).get()));

  const struct {
    const char* what;
    std::function<void()> call;
    QvResultCode code;
  } failures[] = {
      {"a spatial filter", [&] { index->newIterator(add<QvDbSpatialFilter>().get()); }, eQvNotThatKindOfClass},
      {"no filter", [&] { index->newIterator(nullptr); }, eQvInvalidInput},
      {"a layer the index lacks", [&] {
         // Once the layer exists the filter is valid, so the missing index entry is what fails.
         // The null result for Roof above has to be checked before this layer is added.
         layer(u"Roof");
         index->newIterator(filterOf({u"Roof"}).get());
       }, eQvNullObjectId},
      {"a buffer that is none",
       [&] {
         layer(u"Stairs");
         // The entry exists, but its id leads to a line where a buffer is expected.
         index->layerIndexImpl()->entries.push_back({u"Stairs", 0, line()});
         index->newIterator(filterOf({u"Stairs"}).get());
       },
       eQvNotThatKindOfClass},
      {"a spatial index", [&] { add<QvDbSpatialIndex>()->newIterator(filterOf({}).get()); }, eQvNotApplicable},
  };
  // The cases share one index and one database, and the layers and entries they add stay for the
  // later ones.
  for (const auto& f : failures) {
    SCOPED_TRACE(f.what);
    EXPECT_EQ(qvCodeThrownBy(f.call), f.code);
  }
}

// ---- the spatial index

TEST_F(IndexTest, ASpatialIndexReadFromAFileKeepsItsLiveEntitiesThenLeavesItsDictionary) {
  QvDbSpatialIndexPtr index = add<QvDbSpatialIndex>();
  QvDbSpatialIndexImpl& impl = *index->spatialIndexImpl();
  impl.bounds = {1, 2, 3, 4, 5, 6};
  impl.data = {0x01, 0x02, 0xFF};
  const QvDbObjectId live1 = line(), live2 = line(), live3 = line();
  // Erased lines stand between the live ones, so dropping them must also keep the order of the
  // rest.
  impl.entities = {live1, erasedLine(), live2, erasedLine(), live3};

  // Other filers carry every entity.
  QvDbSpatialIndexPtr copy = kindCopy(*index, kQvCopyFiler);
  // With the copy filer nothing is filtered: the erased ids arrive too, and the copy stays.
  EXPECT_EQ(copy->spatialIndexImpl()->bounds, impl.bounds);
  EXPECT_EQ(copy->spatialIndexImpl()->data, impl.data);
  EXPECT_EQ(copy->spatialIndexImpl()->entities, impl.entities);

  const QvArray<std::uint8_t> record = dwgFileRecord(database_.get(), kR2000, [&](QvDbDwgFiler* out) {
    EXPECT_EQ(index->writeDwgFields(out), 0u);
  });
  QvDbDictionaryPtr dictionary = add<QvDbDictionary>();
  QvDbSpatialIndexPtr read = QvDbSpatialIndex::newInstance();
  // The index needs a dictionary to leave, so it is entered before it is read.
  dictionary->putEntry(u"SPATIAL", read.get());
  const QvResultCode answer =
      readDwgFileRecord(database_.get(), kR2000, record, [&](QvDbDwgFiler* in) { return read->readDwgFields(in); });
  // The answer reports the erasure and not a failed read: the bounds, data and live entities
  // checked below were all taken in first.
  EXPECT_EQ(answer, eQvWasErased);
  EXPECT_TRUE(read->objectId().isErased());
  EXPECT_EQ(read->spatialIndexImpl()->bounds, impl.bounds);
  EXPECT_EQ(read->spatialIndexImpl()->data, impl.data);
  EXPECT_EQ(read->spatialIndexImpl()->entities, (std::vector<QvDbObjectId>{live1, live2, live3}));
  EXPECT_FALSE(dictionary->hasName(u"SPATIAL"));
}

TEST_F(IndexTest, DxfSpatialIndexesAreReadAndLeaveUnlessTheirDataIsDamaged) {
  QvDbSpatialIndexPtr source = QvDbSpatialIndex::newInstance();
  source->spatialIndexImpl()->bounds = {0, 0, 0, 10, 10, 0};
  source->spatialIndexImpl()->entities = {line()};
  source->spatialIndexImpl()->data = {1, 2, 3};
  // The record names its dictionary as owner and reactor, as a file's does.
  QvDbDictionaryPtr dictionary = add<QvDbDictionary>();
  dictionary->putEntry(u"SOURCE", source.get());
  const std::vector<RecordedItem> written = dxfItems(*source);
  // Six 40s carry the bounds, the 330 the one entity, the 310 the data, and the closing 1 is the
  // end text. The cases below depend on this order.
  EXPECT_EQ(ownCodes(written), (std::vector<int>{40, 40, 40, 40, 40, 40, 90, 330, 90, 310, 1}));

  std::vector<RecordedItem> unended = written;
  // Drops the closing 1, which the reader can do without.
  unended.pop_back();
  std::vector<RecordedItem> damaged = written;
  // Puts the 70 just before the end text, directly after the data.
  damaged.insert(damaged.end() - 1, item(70, 1));
  const struct {
    const char* what;
    std::vector<RecordedItem> items;
    QvResultCode answer;
    // Whether the index stays in its dictionary, not erased, after the read.
    bool kept;
  } cases[] = {
      {"whole", written, eQvOk, false},
      {"without the end text", unended, eQvOk, false},
      {"a 70 inside the data", damaged, eQvBadDxfSequence, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbSpatialIndexPtr read = QvDbSpatialIndex::newInstance();
    // Each case enters a new index under the same name. The cases that succeed remove theirs
    // again, and the one that is kept comes last.
    dictionary->putEntry(u"SPATIAL", read.get());
    MarkerDxfFiler filer;
    filer.version = kR2000;
    filer.items = c.items;
    EXPECT_EQ(read->readDxfFields(&filer), c.answer);
    EXPECT_EQ(dictionary->hasName(u"SPATIAL"), c.kept);
    EXPECT_EQ(read->objectId().isErased(), !c.kept);
    // Holds for the damaged case as well, since the entities come before the data in the record.
    EXPECT_EQ(read->spatialIndexImpl()->entities, source->spatialIndexImpl()->entities);
    // After a damaged read the contents of the data are left unchecked.
    if (c.answer == eQvOk) {
      EXPECT_EQ(read->spatialIndexImpl()->data, source->spatialIndexImpl()->data);
    }
  }
}

}  // namespace
