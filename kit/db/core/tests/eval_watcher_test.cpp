/*
 * Calls qvScheduleRecompute on one logged object in three states: open for read with no extension
 * attached, open for read with one attached, and open for write with one attached.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/db/core/object/eval_watcher.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_class.h"

namespace {

class EvalWatcher : public ObjectBaseTest {
 protected:
  void SetUp() override {
    ObjectBaseTest::SetUp();
    QvDbEvalWatcherPE::registerClass();
  }
  void TearDown() override {
    // Detaching here, not in the test body, also covers a test that ends early, so no extension
    // stays on LoggedObject for later tests.
    LoggedObject::staticClass()->detachProtocolExtension(QvDbEvalWatcherPE::staticClass());
    QvDbEvalWatcherPE::unregisterClass();
    ObjectBaseTest::TearDown();
  }
};

// Without a watcher nothing happens; with one, the watching object is opened for change,
// which an object open only for read refuses with code 62.
TEST_F(EvalWatcher, WatcherOpensTheWatchingObjectForChange) {
  QvDbObjectId id = addClosed("dim", 1);
  {
    QvDbObjectPtr reading = id.openObject(kQvDbForRead);
    EXPECT_NO_THROW(qvScheduleRecompute(reading.get(), nullptr));
  }
  QvSmartPtr<QvDbEvalWatcherPE> watcher =
      QvSmartPtr<QvDbEvalWatcherPE>::adopt(new QvRxObjectImpl<QvDbEvalWatcherPE>);
  LoggedObject::staticClass()->attachProtocolExtension(QvDbEvalWatcherPE::staticClass(),
                                                       watcher.get());
  {
    // The block releases this pointer before the object is opened for write below.
    QvDbObjectPtr reading = id.openObject(kQvDbForRead);
    try {
      qvScheduleRecompute(reading.get(), nullptr);
      ADD_FAILURE() << "no error for an object open for read";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), 62u);
    }
  }
  const auto reactor = LoggingReactor::make(&log_, "r");
  QvDbObjectPtr writing = id.openObject(kQvDbForWrite);
  writing->addTransientReactor(reactor.get());
  // Counted after the open and the reactor's attachment, so entries from those steps cannot
  // satisfy the growth check.
  const auto before = log_.size();
  qvScheduleRecompute(writing.get(), nullptr);
  EXPECT_GT(log_.size(), before);
  EXPECT_NE(log_.back().find("openForChange"), std::string::npos);
  // Removed first, so releasing the object at scope end no longer reaches this reactor.
  writing->removeTransientReactor(reactor.get());
}

}  // namespace
