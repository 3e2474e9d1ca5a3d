// What the database keeps for undo recording and for merges of another drawing's records.
#include <gtest/gtest.h>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/tests/object_test_support.h"

namespace database_undo_state_tests {

// Checks two things a database answers for: its undo filer and the id mapping in use. One getter
// returns the filer as soon as it is stored, the other only while recording is allowed. The
// mapping is held by reference and reported with its prefix record id, which the small mapping
// class fixes at construction so that the expected id is known.
class DbrestMapping : public QvDbIdMapping {
 public:
  explicit DbrestMapping(QvDbObjectId prefix) : prefix_(prefix) {}
  static QvDbIdMappingPtr make(QvDbObjectId prefix) {
    return QvDbIdMappingPtr::adopt(new QvRxObjectImpl<DbrestMapping>(prefix));
  }
  QvDbObjectId prefixRecordId() const override { return prefix_; }

 private:
  QvDbObjectId prefix_;
};

class DatabaseUndoState : public DatabaseObjectTest {};

TEST_F(DatabaseUndoState, UndoFilerAnswersOnlyWhileRecordsMayBeWritten) {
  QvDbDatabasePtr database = newDatabase();
  EXPECT_EQ(database->undoFiler(), nullptr);
  EXPECT_EQ(database->undoFilerIfRecording(), nullptr);

  QvDbUndoFilerPtr filer = QvDbUndoFiler::newForDatabase(database.get());
  QvDbDatabaseImpl* record = database->databaseImpl();
  // Stored straight into the record: undoFiler() answers at once, while undoFilerIfRecording()
  // still depends on the nesting count and the flag.
  record->undoFiler = filer;
  EXPECT_EQ(database->undoFiler(), filer.get());
  // A new database disables undo until its default contents are made.
  EXPECT_EQ(database->undoFilerIfRecording(), nullptr);

  database->adjustNestingCount(false);
  EXPECT_EQ(database->undoFilerIfRecording(), filer.get());
  // With undo enabled, clearing this one bit is enough to stop the answer, so both conditions must
  // hold. The bit is set again before undo is disabled, which leaves the nesting count as the only
  // cause of the last null.
  record->undoFlags &= ~std::uint32_t(kQvUndoPartialOpen);
  EXPECT_EQ(database->undoFilerIfRecording(), nullptr);
  record->undoFlags |= kQvUndoPartialOpen;
  database->adjustNestingCount(true);
  EXPECT_EQ(database->undoFilerIfRecording(), nullptr);
}

TEST_F(DatabaseUndoState, IdMappingInUseIsHeldWithItsPrefixUntilReplaced) {
  QvDbDatabasePtr database = newDatabase();
  QvDbObjectPtr prefixRecord = LoggedObject::make(nullptr, "prefix");
  const QvDbObjectId prefix = database->addObject(prefixRecord.get());
  QvDbIdMappingPtr first = DbrestMapping::make(prefix);
  QvDbIdMappingPtr second = DbrestMapping::make(QvDbObjectId());

  database->setIdMappingInUse(first.get());
  // One reference is the test's smart pointer, the other the database's, which must be given back
  // when the mapping is replaced.
  EXPECT_EQ(first->referenceCount(), 2);
  EXPECT_EQ(database->idMappingInUse(), first.get());
  EXPECT_EQ(database->idMappingPrefixRecordId(), prefix);

  database->setIdMappingInUse(second.get());
  EXPECT_EQ(first->referenceCount(), 1);
  EXPECT_EQ(second->referenceCount(), 2);
  EXPECT_TRUE(database->idMappingPrefixRecordId().isNull());

  // Returns to the mapping with a real prefix: after the second one, whose prefix is null, the
  // last check would pass even if clearing left the prefix behind.
  database->setIdMappingInUse(first.get());
  database->setIdMappingInUse(nullptr);
  EXPECT_EQ(first->referenceCount(), 1);
  EXPECT_EQ(database->idMappingInUse(), nullptr);
  EXPECT_TRUE(database->idMappingPrefixRecordId().isNull());
}

}  // namespace database_undo_state_tests
