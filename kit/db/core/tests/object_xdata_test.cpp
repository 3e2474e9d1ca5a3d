// An object's extended data as result-buffer chains: the access checks and the chain check
// come before anything is stored, and a change that did not happen leaves the state word.
#include "kit/db/core/filers/filing_classes.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/result_codes.h"

namespace {

// Registers the filing classes around each test, after the base fixture is up and before it goes
// down. The tests then build result-buffer chains, hand them to an object and look at what it
// refuses, keeps or drops.
class ObjectXDataTest : public ObjectBaseTest {
 protected:
  void SetUp() override {
    ObjectBaseTest::SetUp();
    qvRegisterFilingClasses();
  }
  void TearDown() override {
    qvUnregisterFilingClasses();
    ObjectBaseTest::TearDown();
  }
  // Links bare items in the order of their codes; texts and points are left for the test to fill
  // in. Each item's own pointer ends with its loop pass, so from then on the head and the next
  // links hold the chain. No codes at all give a null chain.
  static QvResBufPtr chainOf(std::initializer_list<int> codes) {
    QvResBufPtr head;
    QvResBuf* last = nullptr;
    for (int code : codes) {
      QvResBufPtr item = QvResBuf::create(code);
      if (last == nullptr)
        head = item;
      else
        last->setNext(item.get());
      last = item.get();
    }
    return head;
  }
};

TEST_F(ObjectXDataTest, ReadingNeedsReadAccessAndAnObjectWithoutDataAnswersNull) {
  QvDbObjectId id = addClosed("a", 1);
  // Taken straight from the stub, without opening, so that the object is reached with no read
  // access and both questions must throw.
  auto* closed = static_cast<QvDbObject*>(id.stub()->object());
  EXPECT_EQ(qvCodeThrownBy([&] { closed->xData(); }), 61u);
  EXPECT_EQ(qvCodeThrownBy([&] { closed->hasXData(u"APP"); }), 61u);
  QvDbObjectPtr reader = id.safeOpenObject(kQvDbForRead);
  EXPECT_TRUE(reader->xData().isNull());
  EXPECT_TRUE(reader->xData(u"APP").isNull());
  EXPECT_FALSE(reader->hasXData(u"APP"));
}

TEST_F(ObjectXDataTest, SettingChecksAccessAndTheChainBeforeStoring) {
  QvDbObjectId id = addClosed("a", 1);
  QvDbObjectPtr reader = id.safeOpenObject(kQvDbForRead);
  // Well formed, so the refusal below can only come from the missing write access. The same chain
  // comes back in the last case of the table.
  const QvResBufPtr app = chainOf({1001, 1000, 1070});
  EXPECT_EQ(qvCodeThrownBy([&] { reader->setXData(app.get()); }), 62u);
  EXPECT_EQ(stateOf(id), kQvOpenForRead) << "a refused change leaves the state word";
  reader.release();

  QvDbObjectPtr writer = id.safeOpenObject(kQvDbForWrite);
  struct Case {
    const char* what;
    QvResBufPtr chain;
    QvResultCode code;
  };
  // Code 0 means that nothing was thrown. The cases share one writer, so a modified bit set
  // wrongly by one of them would show in those after it too. In the second case the 1001 is there
  // but comes after the 1000, which therefore has no application to belong to.
  const Case cases[] = {
      {"a null chain changes nothing", QvResBufPtr(), 0},
      {"items without their application", chainOf({1000, 1001}), 68},
      {"a chain of another kind", chainOf({5005}), 68},
      // An object in a database names applications by their registered records, which
      // this database (without an application table) cannot find.
      {"an application's data", app, 126},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvCodeThrownBy([&] { writer->setXData(c.chain.get()); }), c.code) << c.what;
    EXPECT_FALSE(writer->impl()->hasState(kQvOpenXDataModified)) << c.what;
  }
}

TEST_F(ObjectXDataTest, AnObjectOutsideADatabaseKeepsItsDataByApplicationName) {
  NoticeLog log;
  QvDbObjectPtr object = LoggedObject::make(&log, "free");
  QvResBufPtr chain = chainOf({1001, 1070, 1001, 1040});
  chain->setString(u"Acme");
  // Two links on from the first 1001 is the second one, which starts the next application's items.
  chain->next()->next()->setString(u"OTHER");
  object->setXData(chain.get());
  EXPECT_TRUE(object->impl()->hasState(kQvOpenXDataModified));
  // Found case-blind, but the name comes back as it was stored, "Acme". The answer is cut to one
  // application: its name, its 1070, then the end, though OTHER followed in the chain that was
  // set.
  QvResBufPtr acme = object->xData(u"ACME");
  ASSERT_FALSE(acme.isNull());
  EXPECT_EQ(qvText(acme->getString()), u"Acme");
  EXPECT_EQ(acme->next()->typeCode(), 1070);
  EXPECT_TRUE(acme->next()->next().isNull());

  // Items reaching the limit remove that application and stop the walk there.
  QvResBufPtr big = chainOf({1001});
  big->setString(u"acme");
  QvResBuf* last = big.get();
  // A code byte and an eight-byte real make 9 bytes an item, so 1900 of them come to 17,100 bytes.
  // setNext returns the item just linked, which moves last along the chain.
  for (int i = 0; i < 1900; ++i) last = last->setNext(QvResBuf::create(1040).get());
  QvResBufPtr later = chainOf({1001, 1070});
  later->setString(u"LATER");
  last->setNext(later.get());
  object->setXData(big.get());
  // Acme had data from the first chain, and the oversized one costs it that too. LATER is small
  // enough by itself but lies beyond the point where the walk stopped. OTHER is not named in this
  // chain and so stays as it was.
  EXPECT_TRUE(object->xData(u"Acme").isNull());
  EXPECT_TRUE(object->xData(u"LATER").isNull());
  EXPECT_FALSE(object->xData(u"OTHER").isNull());
}

// Whether an application has data, told in place (by the object and by its record), is what
// its chain says, case-blind.
TEST_F(ObjectXDataTest, AnApplicationHasDataWhereItsChainIsNotNull) {
  NoticeLog log;
  QvDbObjectPtr object = LoggedObject::make(&log, "held");
  QvResBufPtr chain = chainOf({1001, 1070, 1001, 1040, 1000});
  chain->setString(u"Acme");
  chain->next()->next()->setString(u"OTHER");
  object->setXData(chain.get());
  // "Acm" guards against a match on the start of a name, and "other" can be found only by stepping
  // over the items of the first application.
  const struct {
    const char* what;
    const char16_t* application;
    bool held;
  } cases[] = {{"the first", u"Acme", true},
               {"the first in other case", u"ACME", true},
               {"the second, its items after the first's", u"other", true},
               {"a part of a name", u"Acm", false},
               {"an application without data", u"NONE", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(object->hasXData(c.application), c.held);
    EXPECT_EQ(object->impl()->hasXData(c.application), c.held);
    // The chain is the yardstick: both in-place answers must agree with whether it is null.
    EXPECT_EQ(!object->xData(c.application).isNull(), c.held);
  }
}

TEST_F(ObjectXDataTest, TransformingNeedsWriteAccessOnlyForItemsThatMove) {
  NoticeLog log;
  QvDbObjectPtr object = LoggedObject::make(&log, "moved");
  QvResBufPtr chain = chainOf({1001, 1011});
  chain->setString(u"APP");
  chain->next()->setPoint3d(QvGePoint3d(1, 2, 3));
  object->setXData(chain.get());
  object->transformXData(QvGeTransform3d::translation(QvGeVector3d(1, 1, 1)));
  // Read back from the object, not from the chain passed in: x was 1 and the translation adds 1.
  EXPECT_EQ(object->xData()->next()->getPoint3d().x, 2.0);

  QvDbObjectId id = addClosed("a", 1);
  QvDbObjectPtr reader = id.safeOpenObject(kQvDbForRead);
  EXPECT_EQ(qvCodeThrownBy([&] { reader->transformXData(QvGeTransform3d()); }), 0u)
      << "without extended data nothing needs writing";
}

}  // namespace
