// The database collection: the databases created after it, in creation order, leaving when
// they go; an iterator holding the collection's lock against other threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/objects/database_collection.h"
#include "kit/db/objects/tests/object_test_support.h"

namespace {

class DatabaseCollectionTest : public ObjectTest {
 protected:
  static std::vector<QvDbDatabase*> listed(QvDbDatabaseCollection& collection) {
    std::vector<QvDbDatabase*> out;
    for (QvDbDatabaseIteratorPtr it = collection.newIterator(); !it->isDone(); it->advance())
      out.push_back(it->database().get());
    return out;
  }
};

TEST_F(DatabaseCollectionTest, ListsTheDatabasesMadeAfterItUntilTheyGo) {
  QvDbDatabaseCollectionPtr collection = QvDbDatabaseCollection::newInstance();
  EXPECT_EQ(collection->databaseCount(), 0);
  {
    QvDbDatabaseIteratorPtr it = collection->newIterator();
    EXPECT_TRUE(it->isDone());
    EXPECT_FALSE(it->database());
    EXPECT_FALSE(it->advance());
  }
  QvDbDatabasePtr first = qvCreateDatabase(nullptr, true, 0);
  QvDbDatabasePtr second = qvCreateDatabase(nullptr, false, 0);
  EXPECT_EQ(listed(*collection), (std::vector<QvDbDatabase*>{first.get(), second.get()}));  // not the test's own
  first = nullptr;
  EXPECT_EQ(collection->databaseCount(), 1);
  EXPECT_EQ(listed(*collection), (std::vector<QvDbDatabase*>{second.get()}));
}

TEST_F(DatabaseCollectionTest, DatabaseDeletedUnderAnIteratorIsPassedOver) {
  QvDbDatabaseCollectionPtr collection = QvDbDatabaseCollection::newInstance();
  QvDbDatabasePtr first = qvCreateDatabase(nullptr, false, 0);
  QvDbDatabasePtr second = qvCreateDatabase(nullptr, false, 0);
  QvDbDatabaseIteratorPtr it = collection->newIterator();
  first = nullptr;  // the lock is re-entrant: the holder's own thread may delete
  EXPECT_EQ(it->database().get(), second.get());
  EXPECT_TRUE(it->advance());
  EXPECT_TRUE(it->isDone());
  it = nullptr;
  EXPECT_EQ(collection->databaseCount(), 1);
}

TEST_F(DatabaseCollectionTest, OtherThreadsWaitForTheIterator) {
  QvDbDatabaseCollectionPtr collection = QvDbDatabaseCollection::newInstance();
  QvDbDatabasePtr made;
  QvDbDatabaseIteratorPtr it = collection->newIterator();
  std::thread maker([&] { made = qvCreateDatabase(nullptr, false, 0); });
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  EXPECT_EQ(collection->databaseCount(), 0);  // however far the maker got, it is held at the lock
  it = nullptr;
  maker.join();
  EXPECT_EQ(listed(*collection), (std::vector<QvDbDatabase*>{made.get()}));
}

}  // namespace
