// Test fixtures of the object base: the kit running with the object classes registered, an id
// table whose stubs the tests attach objects to, an object class that logs the notices it
// gets as a persistent reactor and can veto, one that handles no notice, and a transient
// reactor that logs its notices.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filing_classes.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

// Every notice of the test, in order: "<who> <notice>".
using NoticeLog = std::vector<std::string>;

class LoggedObject : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(LoggedObject)

  LoggedObject(NoticeLog* log, std::string name, int* alive = nullptr,
               QvDbObjectImpl* impl = nullptr)
      : QvDbObject(impl != nullptr ? impl : new QvDbObjectImpl),
        log_(log),
        name_(std::move(name)),
        alive_(alive) {
    if (alive_ != nullptr) ++*alive_;
  }
  ~LoggedObject() override {
    if (alive_ != nullptr) --*alive_;
  }
  static QvDbObjectPtr make(NoticeLog* log, std::string name, int* alive = nullptr) {
    return QvDbObjectPtr::adopt(new LoggedObject(log, std::move(name), alive));
  }

  QvResultCode checkOpen(QvDbOpenMode) const override {
    ++openChecks;
    return openVeto;
  }
  QvResultCode checkErase(bool) const override { return eraseVeto; }
  void openForChangeNotice(const QvDbObject*) override { note("openForChange"); }
  void modifyNotice(const QvDbObject*) override { note("modify"); }
  void eraseNotice(const QvDbObject*, bool erasing) override {
    note(erasing ? "erase" : "unerase");
  }
  void geometryNotice(const QvDbObject*) override { note("graphics"); }
  void closeNotice(QvDbObjectId) override { note("close"); }
  void memberModified(const QvDbObject*) override { note("memberModified"); }
  void onSwapIdWith(QvDbObjectId, bool, bool) override { note("swapId"); }

  QvResultCode openVeto = 0;
  QvResultCode eraseVeto = 0;
  mutable int openChecks = 0;  // the calls of checkOpen

 private:
  void note(const char* what) {
    if (log_ != nullptr) log_->push_back(name_ + " " + what);
  }
  NoticeLog* log_;
  std::string name_;
  int* alive_;
};

// An object whose class takes every notice handler and the close step of the base.
class SilentObject : public QvDbObject {
 public:
  SilentObject() : QvDbObject(new QvDbObjectImpl) {}
};

// A reactor of class T logging into log under name, as the reactors' make functions make them.
template <class T>
QvSmartPtr<T> makeLoggingReactor(NoticeLog* log, std::string name) {
  return QvSmartPtr<T>::adopt(new QvRxObjectImpl<T>(log, std::move(name)));
}

// A transient reactor logging its notices; onNotice runs inside each one.
class LoggingReactor : public QvDbObjectReactor {
 public:
  LoggingReactor(NoticeLog* log, std::string name) : log_(log), name_(std::move(name)) {}
  static QvSmartPtr<LoggingReactor> make(NoticeLog* log, std::string name) {
    return makeLoggingReactor<LoggingReactor>(log, std::move(name));
  }
  static QvRxClass* staticClass() { return QvDbObjectReactor::staticClass(); }

  void openForChangeNotice(const QvDbObject* o) override { note("openForChange", o); }
  void modifyNotice(const QvDbObject* o) override { note("modify", o); }
  void eraseNotice(const QvDbObject* o, bool erasing) override {
    note(erasing ? "erase" : "unerase", o);
  }
  void graphicsNotice(const QvDbObject* o) override { note("graphics", o); }
  void deleteNotice(const QvDbObject* o) override { note("delete", o); }
  void closeNotice(QvDbObjectId) override { note("close", nullptr); }
  void undoNotice(const QvDbObject* o) override { note("undo", o); }
  void unaddNotice(const QvDbObject* o) override { note("unadd", o); }
  void readdNotice(const QvDbObject* o) override { note("readd", o); }
  void xdataNotice(const QvDbObject* o) override { note("xdata", o); }
  void copyNotice(const QvDbObject*, const QvDbObject* copy) override { note("copy", copy); }

  std::function<void(const QvDbObject*)> onNotice;

 private:
  void note(const char* what, const QvDbObject* object) {
    log_->push_back(name_ + " " + what);
    if (onNotice) onNotice(object);
  }
  NoticeLog* log_;
  std::string name_;
};

class ObjectBaseTest : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    QvDbObject::registerClass();
    QvDbObjectReactor::registerClass();
    LoggedObject::registerClass();
  }
  void TearDown() override {
    table_.reset();
    LoggedObject::unregisterClass();
    QvDbObjectReactor::unregisterClass();
    QvDbObject::unregisterClass();
    KitRunTime::TearDown();
  }
  // A new object made resident under handle and closed again; its id.
  QvDbObjectId addClosed(const std::string& name, QvDbHandle handle, int* alive = nullptr) {
    QvDbObjectPtr object = LoggedObject::make(&log_, name, alive);
    return addObject(object, handle);
  }
  QvDbObjectId addObject(const QvDbObjectPtr& object, QvDbHandle handle) {
    QvDbStub* stub = table_->addStub(nullptr, handle);
    stub->setObject(object.get());
    return QvDbObjectId(stub);
  }
  static std::uint16_t stateOf(const QvDbObjectId& id) {
    return static_cast<QvDbObject*>(id.stub()->object())->impl()->openState();
  }

  NoticeLog log_;
  std::unique_ptr<QvStubBTree> table_ = std::make_unique<QvStubBTree>();
};

// The object base with databases: objects may be added to a database of the test's own.
class DatabaseObjectTest : public ObjectBaseTest {
 protected:
  void SetUp() override {
    ObjectBaseTest::SetUp();
    qvRegisterEventClasses();
    QvDbDatabase::registerClass();
    QvDbDatabaseReactor::registerClass();
    QvDbObjectContextManager::registerClass();
  }
  void TearDown() override {
    QvDbObjectContextManager::unregisterClass();
    QvDbDatabaseReactor::unregisterClass();
    QvDbDatabase::unregisterClass();
    qvUnregisterEventClasses();
    ObjectBaseTest::TearDown();
  }
  static QvDbDatabasePtr newDatabase() {
    return QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  }
};

// The same with the filing classes (result buffers, copy filers) registered.
class FilingObjectTest : public DatabaseObjectTest {
 protected:
  void SetUp() override {
    DatabaseObjectTest::SetUp();
    qvRegisterFilingClasses();
  }
  void TearDown() override {
    qvUnregisterFilingClasses();
    DatabaseObjectTest::TearDown();
  }
};
