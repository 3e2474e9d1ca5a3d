// The layer filters of the shared samples: their layer table holds an empty "ACLYDICTIONARY",
// which loads as the built-in filters alone and stays an empty dictionary in the R2000 copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/objects/layer_filter_tree.h"

namespace {

class LayerFilterCorpusTest : public KwriteTest {
 protected:
  // The entry count of the layer table's "ACLYDICTIONARY"; -1 when there is none.
  static int storedFilters(QvDbDatabase& database) {
    QvDbObjectPtr table = database.layerTableId().safeOpenObject(kQvDbForRead);
    if (table->extensionDictionary().isNull()) return -1;
    QvDbDictionaryPtr extension(table->extensionDictionary().safeOpenObject(kQvDbForRead));
    QvDbDictionaryPtr level = QvDbDictionaryPtr::cast(extension->openEntry(u"ACLYDICTIONARY", kQvDbForRead).get());
    return level ? level->entryCount() : -1;
  }
  static std::vector<std::string> loadedNames(QvDbDatabase& database) {
    QvLyLayerFilterPtr root, current;
    QvLyLayerFilterManagerImpl::forDatabase(&database)->loadFilters(root, current);
    std::vector<std::string> names;
    for (const QvLyLayerFilterPtr& filter : root->nestedFilters()) names.push_back(filter->filterName().narrowText());
    return names;
  }
};

TEST_F(LayerFilterCorpusTest, EmptyFilterDictionaryLoadsAndStaysEmpty) {
  for (const char* name : {"r2000-sample.dwg", "r14-sample.dwg"}) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    QvDbDatabasePtr database = loaderRead(bytes, false);
    EXPECT_EQ(storedFilters(*database), 0);
    EXPECT_EQ(loadedNames(*database), (std::vector<std::string>{"All Used Layers"}));
    std::vector<std::uint8_t> copy = kwriteBytes(*database, 23);
    database.release();
    QvDbDatabasePtr reread = loaderRead(copy, false);
    EXPECT_EQ(storedFilters(*reread), 0);
  }
}

}  // namespace
