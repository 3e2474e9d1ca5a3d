// Layer filter trees: saved to the "ACLYDICTIONARY" dictionaries of the layer table and of the
// filters' xrecords, loaded back under a fresh root; bad entries passed over with a report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/objects/layer_filter_tree.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// One line per filter below root, indented by depth: class, name, expression or layer count,
// and "*" for the current one.
void describe(const QvLyLayerFilter& filter, const QvLyLayerFilter* current, int depth, std::vector<std::string>& out) {
  // Nested filters come out depth first, each before its own children. The filter passed in gets
  // no line of its own, so the root never appears in the list.
  for (const QvLyLayerFilterPtr& nested : filter.nestedFilters()) {
    std::string line = std::string(std::size_t(depth) * 2, ' ') + entityNarrow(nested->runtimeClass()->className()) +
                       " " + entityNarrow(nested->filterName());
    // A filter that holds layer ids shows their count even if it also had an expression. A filter
    // with neither shows just class and name, as "AcLyLayerFilter Second" does.
    if (nested->holdsLayerIds())
      line += " layers=" + std::to_string(QvSmartPtr<QvLyLayerGroup>::cast(nested.get())->layerIds().size());
    else if (!nested->expressionText().isEmpty())
      line += " [" + entityNarrow(nested->expressionText()) + "]";
    // The match is by address: current must be the very object hanging in the loaded tree, so a
    // copy with the same name would get no star.
    if (nested.get() == current) line += " *";
    out.push_back(line);
    // Checked at each level of the walk, so a load that fills the child lists but leaves the way
    // back to the parent unset fails here.
    EXPECT_EQ(nested->parentFilter(), &filter);
    describe(*nested, current, depth + 1, out);
  }
}

// Puts recording host services and a filter manager on the test database, so that a test can build
// stored filters by hand, load them, and count the reports the load makes.
class LayerFilterTreeTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    // Set before any filters are loaded, so that the reports of a load land in services_.warnings,
    // which the tests read.
    database_->databaseImpl()->hostServices = &services_;
    manager_ = QvLyLayerFilterManagerImpl::forDatabase(database_.get());
  }
  void TearDown() override {
    // The manager is let go while the base fixture is still whole, before its teardown runs.
    manager_ = nullptr;
    ObjectTest::TearDown();
  }
  // Loads afresh on each call and so shows what is stored, not what a test still holds in memory.
  std::vector<std::string> loaded() {
    QvLyLayerFilterPtr root, current;
    EXPECT_EQ(manager_->loadFilters(root, current), 0u);
    EXPECT_EQ(qvText(root->filterName()), u"All");
    std::vector<std::string> out;
    describe(*root, current.get(), 0, out);
    // describe leaves the root out, so a root that is the current filter would go unnoticed
    // without this extra entry.
    if (current.get() == root.get()) out.push_back("current root");
    return out;
  }
  QvDbObjectPtr layerTable(QvDbOpenMode mode = kQvDbForRead) { return database_->layerTableId().safeOpenObject(mode); }
  // The top-level filter dictionary, made when asked.
  QvDbDictionaryPtr topLevel(bool create = false) {
    // Making the extension dictionary changes the table, so creating needs it open for write; a
    // plain look opens it for read.
    QvDbObjectPtr table = layerTable(create ? kQvDbForWrite : kQvDbForRead);
    if (table->extensionDictionary().isNull()) {
      if (!create) return QvDbDictionaryPtr();
      table->createExtensionDictionary();
    }
    QvDbDictionaryPtr extension(table->extensionDictionary().safeOpenObject(kQvDbForWrite));
    if (!extension->hasName(u"ACLYDICTIONARY") && create)
      extension->putEntry(u"ACLYDICTIONARY", QvDbDictionary::newInstance().get());
    return QvDbDictionaryPtr::cast(extension->openEntry(u"ACLYDICTIONARY", kQvDbForWrite).get());
  }
  // Turns the chain into "code value" texts. An id becomes the bare word "id", as its value is not
  // fixed, and codes other than 290, 90 and 330 are read as strings, so another numeric code would
  // need a branch here.
  static std::vector<std::string> itemsOf(const QvDbXrecord& xrecord) {
    std::vector<std::string> out;
    for (QvResBufPtr item = xrecord.dataAsResBufChain(); item; item = item->next()) {
      const int code = item->typeCode();
      std::string value = code == 290 ? std::to_string(item->getBool())
                          : code == 90 ? std::to_string(item->getInt32())
                          : code == 330 ? "id"
                                        : entityNarrow(item->getString());
      out.push_back(std::to_string(code) + " " + value);
    }
    return out;
  }
  QvDbObjectId addLayer(const char16_t* name) {
    QvDbLayerTableRecordPtr layer = QvDbLayerTableRecord::newInstance();
    layer->setRecordName(name);
    return QvSmartPtr<QvDbLayerTable>::cast(layerTable(kQvDbForWrite).get())->addRecord(layer.get());
  }
  // The database is handed this object's address, so it is a member and lasts through the whole
  // test.
  QvStaticRxObject<RecordingServices> services_;
  QvLyLayerFilterManagerPtr manager_;
};

// With no dictionary to read, the load still succeeds: the root holds the in-use filter and is
// itself the current one.
TEST_F(LayerFilterTreeTest, NothingStoredLoadsTheBuiltInFilters) {
  EXPECT_EQ(loaded(), (std::vector<std::string>{"QvLyInUseFilter All Used Layers", "current root"}));
}

// The tree is root > Walls > Pair > Deep with Second beside Walls, so it covers nesting, sibling
// order, a group with ids and a current filter below the top level.
TEST_F(LayerFilterTreeTest, TreeRoundTripsThroughTheDictionaries) {
  const QvDbObjectId layerA = addLayer(u"A");
  const QvDbObjectId layerB = addLayer(u"B");
  QvLyLayerFilterPtr root, current;
  // Loading from the empty database gives a root whose first nested filter is the built-in one;
  // nestedFilters()[0] below relies on that.
  manager_->loadFilters(root, current);
  QvLyLayerFilterPtr plain = QvLyLayerFilter::newInstance();
  plain->setFilterName(u"Walls");
  plain->setExpressionText(u"NAME==\"W*\"");
  QvSmartPtr<QvLyLayerGroup> group = QvLyLayerGroup::newInstance();
  group->setFilterName(u"Pair");
  group->addLayerId(layerA);
  group->addLayerId(layerB);
  QvLyLayerFilterPtr deep = QvLyLayerFilter::newInstance();
  deep->setFilterName(u"Deep");
  QvLyLayerFilterPtr second = QvLyLayerFilter::newInstance();
  second->setFilterName(u"Second");
  QvLyLayerFilterPtr underBuiltIn = QvLyLayerFilter::newInstance();
  underBuiltIn->setFilterName(u"Lost");
  root->addNestedFilter(plain.get());
  plain->addNestedFilter(group.get());
  group->addNestedFilter(deep.get());
  root->addNestedFilter(second.get());
  root->nestedFilters()[0]->addNestedFilter(underBuiltIn.get());  // inside "All Used Layers": not stored
  manager_->saveFilters(root.get(), group.get());

  QvDbDictionaryPtr top = topLevel();
  ASSERT_TRUE(top);
  // Walls and Second. The built-in filter is not stored, and "Lost" beneath it goes with it.
  EXPECT_EQ(top->entryCount(), 2);
  QvDbXrecordPtr walls = QvDbXrecordPtr::cast(top->createIterator(kQvDictionaryItemOrder)->getObject().get());
  EXPECT_EQ(itemsOf(*walls), (std::vector<std::string>{"1 AcLyLayerFilter", "90 1", "300 Walls", "301 NAME==\"W*\""}));
  // A filter's children sit in the extension dictionary of its own xrecord, under the same key the
  // layer table uses for the top level.
  QvDbDictionaryPtr wallsLevel(
      QvDbDictionaryPtr(walls->extensionDictionary().safeOpenObject(kQvDbForRead))->openEntry(u"ACLYDICTIONARY", kQvDbForRead));
  QvDbXrecordPtr pair = QvDbXrecordPtr::cast(wallsLevel->createIterator(kQvDictionaryItemOrder)->getObject().get());
  // The current filter is marked by a leading 290 item, which Walls lacks. Each layer id is a 330
  // item of its own, and without an expression there is no 301.
  EXPECT_EQ(itemsOf(*pair),
            (std::vector<std::string>{"290 1", "1 AcLyLayerGroup", "90 1", "300 Pair", "330 id", "330 id"}));

  EXPECT_EQ(loaded(), (std::vector<std::string>{"QvLyInUseFilter All Used Layers", "AcLyLayerFilter Walls [NAME==\"W*\"]",
                                                "  AcLyLayerGroup Pair layers=2 *", "    AcLyLayerFilter Deep",
                                                "AcLyLayerFilter Second"}));
  QvLyLayerFilterPtr reread, reCurrent;
  manager_->loadFilters(reread, reCurrent);
  // Read from a second load, so the ids come from the stored 330 items; their order is compared
  // too.
  const auto& ids = QvSmartPtr<QvLyLayerGroup>::cast(reCurrent.get())->layerIds();
  EXPECT_EQ(ids, (std::vector<QvDbObjectId>{layerA, layerB}));
  EXPECT_TRUE(services_.warnings.empty());
  // The ids are taken while the objects are open; the pointers are then dropped so that the next
  // save does not find the objects it has to erase still held here.
  const QvDbObjectId wallsId = walls->objectId(), pairId = pair->objectId();
  top = nullptr;
  walls = pair = nullptr;
  wallsLevel = nullptr;

  // Saving only the built-in filters takes the stored tree away, extension dictionary too.
  QvLyLayerFilterPtr bare = QvLyLayerFilterPtr(QvLyRootFilter::newInstance().get());
  bare->addNestedFilter(QvLyInUseFilter::newInstance().get());
  manager_->saveFilters(bare.get(), bare.get());
  EXPECT_TRUE(layerTable()->extensionDictionary().isNull());
  // Pair lies one level below Walls, so this shows that the whole stored tree goes and not just
  // its top level.
  for (QvDbObjectId gone : {wallsId, pairId}) EXPECT_TRUE(gone.isErased());
  EXPECT_EQ(loaded(), (std::vector<std::string>{"QvLyInUseFilter All Used Layers", "current root"}));
}

// Six entries are stored: four are reported and skipped, and two are loaded. One bad entry must
// not stop the ones after it from being read.
TEST_F(LayerFilterTreeTest, BadEntriesArePassedOverWithOneReportEach) {
  QvDbDictionaryPtr top = topLevel(true);
  // Builds an xrecord from code and text pairs and stores it at the top level. A null text stands
  // for a 32-bit 1.
  auto entry = [&](std::vector<std::pair<int, const char16_t*>> items) {
    QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
    QvResBufPtr head, tail;
    for (const auto& [code, text] : items) {
      QvResBufPtr item = text == nullptr ? qvNewResBufInt32(code, 1) : QvResBuf::create(code);
      if (text != nullptr) item->setString(text);
      // The first item is kept as the head for assignData; each later one is hung on the tail,
      // which then moves on.
      if (!head)
        head = item;
      else
        tail->setNext(item.get());
      tail = item;
    }
    xrecord->assignData(head.get());
    // The same key is given each time, yet no entry replaces another: the four reports and two
    // loaded filters below account for all six.
    top->putEntry(u"*A", xrecord.get());
  };
  top->putEntry(u"*A", QvDbDictionary::newInstance().get());                      // no xrecord
  entry({{90, nullptr}, {300, u"NoClass"}});                                       // no group 1
  entry({{1, u"NoSuchFilterClass"}, {90, nullptr}, {300, u"Unknown"}});           // unknown class
  entry({{1, u"AcDbLine"}, {90, nullptr}, {300, u"NotAFilter"}});                 // a class, no filter
  entry({{1, u"AcLyLayerFilter"}, {90, nullptr}, {300, u"Kept"}, {301, u"x"}});  // read
  entry({{1, u"AcLyLayerFilter"}, {300, u"Bad*Name"}, {91, nullptr}});   // name refused
  // Closes the dictionary, which was open for write, before the load reads it.
  top = nullptr;
  // The entry with the refused name still loads, without a report but with an empty name, hence
  // the line that ends in a space.
  EXPECT_EQ(loaded(), (std::vector<std::string>{"QvLyInUseFilter All Used Layers", "AcLyLayerFilter Kept [x]",
                                                "AcLyLayerFilter ", "current root"}));
  // One report each: the message, then the entry it names.
  ASSERT_EQ(services_.warnings.size(), 4u);
  // In the order stored: the dictionary, the record without a class, the unknown class and the
  // class that is no filter. The last two give the same message.
  const std::u16string expected[] = {u"Not that kind of class\nObject of class AcDbDictionary",
                                     u"Invalid input\nObject of class AcDbXrecord",
                                     u"Not that kind of class\nObject of class AcDbXrecord",
                                     u"Not that kind of class\nObject of class AcDbXrecord"};
  // Compares just the start of each report, so text after the class name may differ.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(services_.warnings[i].substr(0, expected[i].size()), expected[i]);
}

TEST_F(LayerFilterTreeTest, NamesAndLayerAcceptance) {
  QvLyLayerFilterPtr filter = QvLyLayerFilter::newInstance();
  EXPECT_TRUE(filter->setFilterName(u"Plan"));
  // A refused name gives false and leaves the old one in place, so the filter is still "Plan"
  // afterwards.
  for (const char16_t* refused : {u"Plan*", u"a$b", u"#1"}) EXPECT_FALSE(filter->setFilterName(refused));
  EXPECT_EQ(qvText(filter->filterName()), u"Plan");

  const QvDbObjectId layerA = addLayer(u"A");
  QvDbObjectPtr layer = layerA.safeOpenObject(kQvDbForRead);
  // A borrowed pointer: layer has to stay open as long as record is used.
  const auto* record = static_cast<const QvDbLayerTableRecord*>(layer.get());
  QvSmartPtr<QvLyLayerGroup> group = QvLyLayerGroup::newInstance();
  // An empty group accepts nothing. Adding the layer twice and removing it once still leaves it
  // accepted, so removal takes one occurrence and not both.
  EXPECT_FALSE(group->acceptsLayer(record));
  group->addLayerId(layerA);
  group->addLayerId(layerA);
  group->removeLayerId(layerA);
  EXPECT_TRUE(group->acceptsLayer(record));
  // A plain filter without an expression turns the layer down, while a root accepts it with
  // nothing set.
  EXPECT_FALSE(filter->acceptsLayer(record));
  EXPECT_TRUE(QvLyRootFilter::newInstance()->acceptsLayer(record));
  EXPECT_FALSE(QvLyRootFilter::newInstance()->canRename());
  EXPECT_TRUE(filter->sharesImplementation(filter.get()));
  EXPECT_FALSE(filter->sharesImplementation(group.get()));

  // Made directly and not through forDatabase, so it has no database to load from and must throw.
  QvSmartPtr<QvLyLayerFilterManager> unbound(QvLyLayerFilterManagerImpl::newInstance().get());
  QvLyLayerFilterPtr root, current;
  EXPECT_EQ(qvCodeThrownBy([&] { unbound->loadFilters(root, current); }), 5u);
}

}  // namespace
