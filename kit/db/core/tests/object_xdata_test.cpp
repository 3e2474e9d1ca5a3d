// An object's extended data as result-buffer chains: the access checks and the chain check
// come before anything is stored, and a change that did not happen leaves the state word.
#include "kit/db/core/filing_classes.h"
#include "kit/db/core/object_result_codes.h"
#include "kit/db/core/tests/object_test_support.h"

namespace {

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
  auto* closed = static_cast<QvDbObject*>(id.stub()->object());
  EXPECT_EQ(qvCodeThrownBy([&] { closed->xData(); }), 61u);
  QvDbObjectPtr reader = id.safeOpenObject(kQvDbForRead);
  EXPECT_TRUE(reader->xData().isNull());
  EXPECT_TRUE(reader->xData(u"APP").isNull());
}

TEST_F(ObjectXDataTest, SettingChecksAccessAndTheChainBeforeStoring) {
  QvDbObjectId id = addClosed("a", 1);
  QvDbObjectPtr reader = id.safeOpenObject(kQvDbForRead);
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
  const Case cases[] = {
      {"a null chain changes nothing", QvResBufPtr(), 0},
      {"items without their application", chainOf({1000, 1001}), 68},
      {"a chain of another kind", chainOf({5005}), 68},
      // Storing waits for the extended-data block; it must never pass for done.
      {"an application's data", app, eQvNotImplementedYet},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvCodeThrownBy([&] { writer->setXData(c.chain.get()); }), c.code) << c.what;
    EXPECT_FALSE(writer->impl()->hasState(kQvOpenXDataModified)) << c.what;
  }
}

}  // namespace
