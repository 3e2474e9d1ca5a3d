/*
 * Loads, starts and unloads run-time modules through the dynamic linker and checks which calls
 * reach them and the linker's reactors. The test modules and reactors append to one shared list,
 * events, so a test can compare the exact order of calls with a list of strings. The fixture
 * installs a module map whose entries build recording modules and empties the list before the test
 * body runs. The last test registers modules directly, because it needs classes that depend on
 * each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/rx/class_registration.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/rx/system_services.h"

namespace {

// What the test modules and reactors saw, in order.
std::vector<std::u16string> events;

void record(const char16_t* what, const QvString& name) {
  events.push_back(std::u16string(what) + u" " + qvText(name));
}

// A module that records its start and stop; a name starting with "Failing" throws at start.
class RecordingModule : public QvRxModule {
 public:
  void startModule() override {
    record(u"start", moduleName());
    // The start is recorded before the throw, so a failed load still leaves "start FailingModule"
    // in events. The match must be at position 0; a name with "Failing" further in starts
    // normally.
    if (moduleName().findText(u"Failing") == 0) qvRaise(eQvInvalidInput);
  }
  void stopModule() override { record(u"stop", moduleName()); }
};

QvRxModule* recordingEntry(const QvString& name) {
  return new QvRxStaticModule<RecordingModule>(name);
}

// One entry function serves all the names, as the module's behaviour follows from the name it is
// given. The row of nulls ends the table and must stay last.
const QvRxStaticModuleEntry testMap[] = {
    {u"WinBitmap.gs", recordingEntry},
    {u"RasterProcessor.tlx", recordingEntry},
    {u"FailingModule", recordingEntry},
    {nullptr, nullptr},
};

class RecordingReactor : public QvRxDLinkerReactor {
 public:
  explicit RecordingReactor(const char16_t* tag, bool leaveAtWillLoad = false)
      : tag_(tag), leave_(leaveAtWillLoad) {}
  void moduleWillLoad(const QvString& name) override {
    note(u"willLoad", name);
    // The reactor removes itself while the linker is still in the middle of notifying, which is
    // the case the mid-pass test needs.
    if (leave_) qvDynamicLinker()->removeLinkerReactor(this);
  }
  void moduleLoaded(QvRxModule* module) override { note(u"loaded", module->moduleName()); }
  void moduleLoadAborted(const QvString& name) override { note(u"aborted", name); }

 private:
  void note(const char16_t* what, const QvString& name) {
    // Tag "a" and what "willLoad" give "a:willLoad", to which record adds a blank and the module
    // name. The temporary string lives until record returns, and record copies it.
    record((std::u16string(tag_) + u":" + what).c_str(), name);
  }
  // Only the pointer is kept, so the tag must outlive the reactor; the tests pass string literals.
  const char16_t* tag_;
  bool leave_;
};

class DynamicLinker : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    qvSystemHooks().staticModuleMap = testMap;
    // The list outlives a single test, so without this the events of the test before would show up
    // in the next one's comparison.
    events.clear();
  }
  QvSmartPtr<RecordingReactor> addReactor(const char16_t* tag, bool leave = false) {
    auto reactor = QvRxObjectImpl<RecordingReactor>::createObject(tag, leave);
    qvDynamicLinker()->addLinkerReactor(reactor.get());
    return reactor;
  }
};

TEST_F(DynamicLinker, LoadsAModuleOnceAndFindsItByItsKey) {
  QvRxDynamicLinkerPtr linker = qvDynamicLinker();
  QvRxModule* first = linker->loadModule(u"WinBitmap.gs", false).get();
  QvRxModule* second = linker->loadModule(u"WinBitmap.gs", false).get();
  EXPECT_EQ(first, second);
  EXPECT_EQ(events, std::vector<std::u16string>{u"start WinBitmap.gs"});
  // Both separators are cut off: "C:\gs\WinBitmap.gs" and "gs/WinBitmap.gs" lead to the key
  // "WinBitmap.gs" and so to the module already loaded.
  EXPECT_EQ(linker->loadModule(u"C:\\gs\\WinBitmap.gs", true).get(), first);
  EXPECT_EQ(linker->loadModule(u"gs/WinBitmap.gs", true).get(), first);
  EXPECT_EQ(linker->loadModule(u"winbitmap.gs", true).get(), nullptr);  // case matters

  // The kit's own modules come by their entry functions, not the map.
  QvRxModule* db = qvLoadModuleOrStatic(u"TL_Db.dll", recordingEntry);
  EXPECT_EQ(qvLoadModuleOrStatic(u"dir\\TL_Db.dll", recordingEntry), db);
  // The key differs in case from the loaded "TL_Db.dll" and there is no entry function to build a
  // module from, so the result is null.
  EXPECT_EQ(qvLoadModuleOrStatic(u"tl_db.dll", nullptr), nullptr);
  EXPECT_EQ(qvText(qvModuleKey(u"dir\\TL_Db.dll")), u"TL_Db.dll");

  // An application name resolves through the map's ".tlx" name.
  EXPECT_FALSE(linker->loadApplication(u" RasterProcessor ", false).isNull());
  EXPECT_EQ(events.back(), u"start RasterProcessor.tlx");
}

TEST_F(DynamicLinker, UnknownModuleIsNullWhenSilentAndFileNotFoundNamingItOtherwise) {
  QvRxDynamicLinkerPtr linker = qvDynamicLinker();
  EXPECT_TRUE(linker->loadModule(u"RecomputeDimBlock", true).isNull());
  try {
    linker->loadModule(u"RecomputeDimBlock", false);
    ADD_FAILURE() << "loaded";
  } catch (const QvError& error) {
    EXPECT_EQ(error.code(), eQvFileNotFound);
    EXPECT_NE(qvText(error.description()).find(u"RecomputeDimBlock"), std::u16string::npos);
  }
  // No module was built for the unknown name, so nothing could record a start.
  EXPECT_TRUE(events.empty());
}

TEST_F(DynamicLinker, FailedStartLeavesNoTraceAndTellsEveryReactor) {
  auto a = addReactor(u"a");
  auto b = addReactor(u"b");
  EXPECT_TRUE(qvDynamicLinker()->loadModule(u"FailingModule", true).isNull());
  EXPECT_EQ(events,
            (std::vector<std::u16string>{u"a:willLoad FailingModule", u"b:willLoad FailingModule",
                                         u"start FailingModule", u"a:aborted FailingModule",
                                         u"b:aborted FailingModule"}));
  // The caller gets the code the module raised in its start, not the file-not-found code of an
  // unknown name. The silent load above hid the same failure behind a null result.
  EXPECT_EQ(qvCodeThrownBy([] { qvDynamicLinker()->loadModule(u"FailingModule", false); }),
            eQvInvalidInput);
  EXPECT_EQ(qvCurrentModule, nullptr);
  EXPECT_TRUE(qvDynamicLinker()->unloadUnreferenced());  // nothing was entered
}

TEST_F(DynamicLinker, AReactorLeavingMidPassLetsTheOthersHearAndHearsNoMore) {
  auto leaving = addReactor(u"a", true);
  auto staying = addReactor(u"b");
  qvDynamicLinker()->addLinkerReactor(staying.get());  // once only
  qvDynamicLinker()->loadModule(u"WinBitmap.gs", false);
  // Reactor b appears once per notification although it was added twice, and it is not skipped
  // when a leaves just before its turn. After leaving, a gets no "loaded" event.
  EXPECT_EQ(events,
            (std::vector<std::u16string>{u"a:willLoad WinBitmap.gs", u"b:willLoad WinBitmap.gs",
                                         u"start WinBitmap.gs", u"b:loaded WinBitmap.gs"}));
}

// Module "A" registers a class; module "B" registers a class derived from it, which holds A.
class ParentModule : public RecordingModule {
 public:
  // Static, so that ChildModule can name it as the parent class and the test can still read it
  // after the module is gone.
  static QvRxClass* slot;
  void startModule() override {
    RecordingModule::startModule();
    qvRegisterClassSlot(slot, "ParentOfA", QvRxObject::staticClass(), nullptr, {});
  }
  void stopModule() override {
    RecordingModule::stopModule();
    qvUnregisterClassSlot(slot);
  }
};
QvRxClass* ParentModule::slot = nullptr;

class ChildModule : public RecordingModule {
 public:
  QvRxClass* slot = nullptr;
  void startModule() override {
    RecordingModule::startModule();
    // ParentModule::slot must already be filled here, so module A has to start before module B.
    qvRegisterClassSlot(slot, "ChildInB", ParentModule::slot, nullptr, {});
  }
  void stopModule() override {
    RecordingModule::stopModule();
    qvUnregisterClassSlot(slot);
  }
};

TEST_F(DynamicLinker, UnloadsADerivedClassModuleBeforeTheModuleItDerivesFrom) {
  QvRxDynamicLinkerPtr linker = qvDynamicLinker();
  linker->registerModule(new QvRxStaticModule<ParentModule>(u"A"), false);
  linker->registerModule(new QvRxStaticModule<ChildModule>(u"B"), false);
  EXPECT_FALSE(linker->unloadModule(u"A"));  // B's class holds it
  // Drops the two start events, leaving only the stops for the comparison below.
  events.clear();
  // A single call unloads both: once B has stopped and unregistered its class, nothing holds A any
  // longer.
  EXPECT_TRUE(linker->unloadUnreferenced());
  EXPECT_EQ(events, (std::vector<std::u16string>{u"stop B", u"stop A"}));
  EXPECT_EQ(ParentModule::slot, nullptr);
}

}  // namespace
