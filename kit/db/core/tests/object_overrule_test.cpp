// Object overrules: while overruling is on, the first overrule of the object's class decides
// the open and erase vetoes and runs the close step, passing each call on along its chain to
// the object; while it is off the object answers alone.
#include "kit/db/core/object/object_overrule.h"

#include "kit/db/core/object/held_object.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/result_codes.h"

namespace {

// Logs each call; vetoes with its own code when given one, else passes the call on.
class LoggingOverrule : public QvStaticRxObject<QvDbObjectOverrule> {
 public:
  LoggingOverrule(NoticeLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  QvResultCode checkOpen(const QvDbObject& object, QvDbOpenMode mode) override {
    log_.push_back(name_ + " open");
    return veto != 0 ? veto : QvDbObjectOverrule::checkOpen(object, mode);
  }
  void onClose(QvDbObject& object) override {
    log_.push_back(name_ + " close");
    QvDbObjectOverrule::onClose(object);
  }
  QvResultCode checkErase(const QvDbObject& object, bool erasing) override {
    log_.push_back(name_ + " erase");
    return veto != 0 ? veto : QvDbObjectOverrule::checkErase(object, erasing);
  }
  QvResultCode veto = 0;

 private:
  NoticeLog& log_;
  std::string name_;
};

class ObjectOverruleTest : public ObjectBaseTest {
 protected:
  void SetUp() override {
    ObjectBaseTest::SetUp();
    QvDbObjectOverrule::registerClass();
    qvRxAddOverrule(LoggedObject::staticClass(), QvRxOverruleFamily::kObject, &first_);
    qvRxAddOverrule(LoggedObject::staticClass(), QvRxOverruleFamily::kObject, &second_);
  }
  void TearDown() override {
    qvRxSetOverruling(false);
    qvRxRemoveOverrule(LoggedObject::staticClass(), QvRxOverruleFamily::kObject, &first_);
    qvRxRemoveOverrule(LoggedObject::staticClass(), QvRxOverruleFamily::kObject, &second_);
    QvDbObjectOverrule::unregisterClass();
    ObjectBaseTest::TearDown();
  }
  QvResultCode openResult(QvDbObjectId id) {
    QvDbObjectPtr out;
    return id.openObjectWithResult(out, kQvDbForWrite);
  }
  NoticeLog calls_;
  LoggingOverrule first_{calls_, "first"}, second_{calls_, "second"};
};

TEST_F(ObjectOverruleTest, WithOverrulingOffTheObjectAnswersAlone) {
  const QvDbObjectId id = addClosed("a", 1);
  static_cast<LoggedObject*>(id.stub()->object())->openVeto = 77;
  first_.veto = 55;
  EXPECT_EQ(openResult(id), 77u);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ObjectOverruleTest, TheChainIsAskedInOrderAndEndsAtTheObject) {
  const QvDbObjectId id = addClosed("a", 1);
  qvRxSetOverruling(true);
  auto* object = static_cast<LoggedObject*>(id.stub()->object());
  object->openVeto = 77;
  EXPECT_EQ(openResult(id), 77u) << "passed on to the object's own veto";
  EXPECT_EQ(calls_, (NoticeLog{"first open", "second open"}));
  calls_.clear();
  object->openVeto = 0;
  {
    QvDbObjectPtr opened = id.safeOpenObject(kQvDbForWrite);
    object->eraseVeto = 0;
    second_.veto = 66;
    EXPECT_EQ(opened->erase(true), 66u) << "the second overrule vetoes the erase";
    EXPECT_FALSE(id.isErased());
    second_.veto = 0;
  }
  EXPECT_EQ(calls_, (NoticeLog{"first open", "second open", "first erase", "second erase", "first close",
                               "second close"}));
  calls_.clear();
  first_.veto = 55;
  EXPECT_EQ(openResult(id), 55u) << "the first overrule refuses without asking the rest";
  EXPECT_EQ(calls_, (NoticeLog{"first open"}));
  EXPECT_EQ(stateOf(id), 0) << "a refused open leaves the object closed";
}

// An object whose class takes the base's veto (which allows every open) is still refused by
// an overrule of its class while overruling is on, whether opened or read in place.
TEST_F(ObjectOverruleTest, AnOverruleRefusesAnObjectThatTakesTheBaseVeto) {
  LoggingOverrule base{calls_, "base"};
  base.veto = 44;
  qvRxAddOverrule(QvDbObject::staticClass(), QvRxOverruleFamily::kObject, &base);
  const QvDbObjectId id = addObject(QvDbObjectPtr::adopt(new SilentObject), 3);
  EXPECT_EQ(openResult(id), eQvOk) << "overruling off: the base's veto allows the open";
  EXPECT_NE(qvDbReadableInPlace(id), nullptr);
  EXPECT_TRUE(calls_.empty());
  qvRxSetOverruling(true);
  EXPECT_EQ(openResult(id), 44u);
  EXPECT_EQ(qvDbReadableInPlace(id), nullptr);
  EXPECT_EQ(calls_, (NoticeLog{"base open", "base open"}));
  EXPECT_EQ(stateOf(id), 0) << "a refused open leaves the object closed";
  qvRxSetOverruling(false);
  qvRxRemoveOverrule(QvDbObject::staticClass(), QvRxOverruleFamily::kObject, &base);
}

// A read of an object found in place when a read open would leave it as it is, and opened
// for read otherwise, asks the object's veto and its overrules exactly as often as the plain
// read open does.
TEST_F(ObjectOverruleTest, AReadFoundInPlaceOrOpenedAsksTheVetoesAsOftenAsAnOpen) {
  struct Case {
    const char* what;
    bool overruling;
    QvResultCode veto;
    bool inPlace;
  };
  const Case cases[] = {
      {"found in place", false, 0, true},
      {"overruled, so opened", true, 0, false},
      {"overruled and refused by the object", true, 77, false},
  };
  QvDbHandle handle = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbObjectId id = addClosed(c.what, handle++);
    auto* object = static_cast<LoggedObject*>(id.stub()->object());
    object->openVeto = c.veto;
    qvRxSetOverruling(c.overruling);
    calls_.clear();  // the new object's close
    QvResultCode plainCode = eQvOk;
    {
      QvDbObjectPtr plain;
      plainCode = id.openObjectWithResult(plain, kQvDbForRead);
    }
    const NoticeLog plainCalls = calls_;
    const int plainChecks = object->openChecks;
    calls_.clear();
    object->openChecks = 0;

    QvResultCode code = eQvOk;
    {
      QvDbObjectPtr held;
      const QvDbObject* read = qvDbInPlaceAsReadOpen(id);
      EXPECT_EQ(read != nullptr, c.inPlace);
      if (read == nullptr) code = id.openObjectWithResult(held, kQvDbForRead);
    }
    EXPECT_EQ(code, plainCode);
    EXPECT_EQ(calls_, plainCalls) << "the overrules' calls, the open's and its close";
    EXPECT_EQ(object->openChecks, plainChecks);
    EXPECT_EQ(plainChecks, 1);
  }
}

// A reactor opened for a notice its class does not handle (the extended-data notice) is opened
// through its overrules as for any other.
TEST_F(ObjectOverruleTest, TheOverrulesOfAReactorSeeEveryOpenForANotice) {
  const QvDbObjectId watcher = addClosed("w", 1);
  QvDbObjectPtr object = QvDbObjectPtr::adopt(new SilentObject);
  const QvDbObjectId id = addObject(object, 2);
  object->addPersistentReactor(watcher);
  object.release();
  qvRxSetOverruling(true);
  object = id.safeOpenObject(kQvDbForWrite);
  calls_.clear();
  object->requireWriteAccess();  // open for change
  object->impl()->setState(kQvOpenXDataModified);
  object.release();  // extended data, modify, close
  NoticeLog expected;
  for (int notice = 0; notice < 4; ++notice)
    expected.insert(expected.end(), {"first open", "second open", "first close", "second close"});
  EXPECT_EQ(calls_, expected);
}

}  // namespace
