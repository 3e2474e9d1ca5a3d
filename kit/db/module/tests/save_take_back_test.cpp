// A save whose taking back of its own preparation fails: the preparation stays in the drawing
// and nothing is left to redo, neither part of the preparation nor what a redo replayed before
// the save.
#include <gtest/gtest.h>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// Counts the replays of undo and redo (the transactions they replay in) and, while armed,
// refuses their end.
class RefusingReplays : public QvDbTransactionReactor {
 public:
  void startedNotice(QvDbDatabase* database) override { replays += replaying(database) ? 1 : 0; }
  void endingNotice(QvDbDatabase* database) override {
    if (armed && replaying(database)) qvRaise(eQvNotApplicable);
  }
  bool armed = false;
  int replays = 0;

 private:
  static bool replaying(QvDbDatabase* database) {
    return (database->databaseImpl()->undoFlags & kQvUndoReplaying) != 0;
  }
};

class SaveTakeBack : public KwriteTest {};

TEST_F(SaveTakeBack, ASaveWhoseTakeBackFailsLeavesNothingToRedo) {
  kwriteBuild();
  database_->adjustNestingCount(false);  // recording on, as for a drawing read
  QvDbObjectId lineId;
  {
    QvDbBlockTableRecordPtr model(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->assignEndPoint({10, 0, 0});
    lineId = model->appendEntity(line.get());
  }
  const auto lineEnd = [&lineId] { return QvSmartPtr<QvDbLine>(lineId.openObject(kQvDbForRead))->endPoint(); };
  // A change undone: its redo is pending when the save starts.
  database_->startUndoMark();
  QvSmartPtr<QvDbLine>(lineId.openObject(kQvDbForWrite))->assignEndPoint({20, 0, 0});
  database_->undo();
  ASSERT_EQ(lineEnd(), QvGePoint3d(10, 0, 0));

  QvStaticRxObject<RefusingReplays> refusing;
  database_->addTransactionReactor(&refusing);
  refusing.armed = true;
  EXPECT_NE(loaderCodeOf([&] { kwriteBytes(*database_, 23); }), 0) << "the take-back's failure is the save's";
  refusing.armed = false;
  EXPECT_NE(kwriteBytes(*database_, 23).size(), 0u) << "a later save goes through";
  refusing.replays = 0;
  database_->redo();
  EXPECT_EQ(refusing.replays, 0) << "nothing of the save's take-back is replayed";
  EXPECT_EQ(lineEnd(), QvGePoint3d(10, 0, 0)) << "the redo pending before the save is gone";
  database_->removeTransactionReactor(&refusing);
}

}  // namespace
