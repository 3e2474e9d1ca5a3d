// The layout manager: its reactor list, the notices of creating, erasing and renaming layouts,
// the TILEMODE and made-current notices of a layout switch (the changed ones only when the
// layout closes), the manager's operations and its classes' registration.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/db/blocks/ave_module.h"
#include "kit/db/blocks/block_messages.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/layout_manager_impl.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// One notice as heard: its text ("erasing Layout1") and the id it named.
struct Heard {
  std::u16string text;
  QvDbObjectId id;
};
using Log = std::vector<Heard>;

std::vector<std::u16string> textsOf(const Log& log) {
  std::vector<std::u16string> texts;
  for (const Heard& heard : log) texts.push_back(heard.text);
  return texts;
}

std::u16string line(const char16_t* event, const QvString& name) { return event + (u" " + qvText(name)); }

class LoggingLayoutReactor : public QvDbLayoutManagerReactor {
 public:
  Log* log = nullptr;
  // Runs before each notice is logged (a reactor changing the list during a walk).
  std::function<void()> onEvent;

  void onLayoutAdded(const QvString& name, QvDbObjectId id) override { hear(line(u"added", name), id); }
  void onLayoutErasing(const QvString& name, QvDbObjectId id) override { hear(line(u"erasing", name), id); }
  void onLayoutErased(const QvString& name, QvDbObjectId id) override { hear(line(u"erased", name), id); }
  void onLayoutEraseCancelled(const QvString& name, QvDbObjectId id) override {
    hear(line(u"erase-cancelled", name), id);
  }
  void onLayoutRenaming(const QvString& from, const QvString& to, QvDbObjectId id) override {
    hear(line(u"renaming", from) + u">" + qvText(to), id);
  }
  void onLayoutRenamed(const QvString& from, const QvString& to, QvDbObjectId id) override {
    hear(line(u"renamed", from) + u">" + qvText(to), id);
  }
  void onLayoutRenameCancelled(const QvString& from, const QvString& to, QvDbObjectId id) override {
    hear(line(u"rename-cancelled", from) + u">" + qvText(to), id);
  }
  void onLayoutMadeCurrent(const QvString& name, QvDbObjectId id) override { hear(line(u"made-current", name), id); }

 private:
  void hear(std::u16string text, QvDbObjectId id) {
    if (onEvent) onEvent();
    log->push_back({std::move(text), id});
  }
};
using LoggingLayoutReactorPtr = QvSmartPtr<LoggingLayoutReactor>;

// The TILEMODE notices of the database's reactors and of the editor reactors, into one log
// (the header values a layout brings along are left out).
void hearTileMode(Log* log, const char16_t* event, const QvString& name) {
  if (qvText(name) == u"TILEMODE") log->push_back({line(event, name), {}});
}

class TileModeDatabaseReactor : public QvDbDatabaseReactor {
 public:
  Log* log = nullptr;
  void headerSysVarWillChange(const QvDbDatabase*, const QvString& name) override {
    hearTileMode(log, u"db will-change", name);
  }
  void headerSysVarChanged(const QvDbDatabase*, const QvString& name, bool) override {
    hearTileMode(log, u"db changed", name);
  }
  void beforeTILEMODE(const QvDbDatabase*) override { log->push_back({u"db before TILEMODE", {}}); }
  void afterTILEMODE(const QvDbDatabase*) override { log->push_back({u"db after TILEMODE", {}}); }
};

class TileModeEditorReactor : public QvEditorReactor {
 public:
  Log* log = nullptr;
  void sysVarWillChange(QvDbDatabase*, const QvString& name) override { hearTileMode(log, u"editor will-change", name); }
  void sysVarChanged(QvDbDatabase*, const QvString& name) override { hearTileMode(log, u"editor changed", name); }
};

class LayoutManagerTest : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    services_ = QvRxObjectImpl<RecordingServices>::createObject();
    database_ = qvCreateDatabase(services_.get(), true, 0);
    manager_ = dynamic_cast<QvDbLayoutManagerImpl*>(services_->layoutManager().get());
    ASSERT_NE(manager_, nullptr);
    reactor_ = newReactor();
    manager_->attachReactor(reactor_.get());
  }
  void TearDown() override {
    database_ = nullptr;
    reactor_ = nullptr;
    services_ = nullptr;
    StartedDwgModule::TearDown();
  }
  LoggingLayoutReactorPtr newReactor() {
    LoggingLayoutReactorPtr made = QvRxObjectImpl<LoggingLayoutReactor>::createObject();
    made->log = &log_;
    return made;
  }
  // The layouts' ids by name, taken before a change.
  std::map<std::u16string, QvDbObjectId> layoutIds() {
    std::map<std::u16string, QvDbObjectId> ids;
    for (const char16_t* name : {u"Model", u"Layout1", u"Layout2"}) ids[name] = database_->findLayout(name);
    return ids;
  }

  QvSmartPtr<RecordingServices> services_;
  QvDbDatabasePtr database_;
  QvDbLayoutManagerImpl* manager_ = nullptr;
  LoggingLayoutReactorPtr reactor_;
  Log log_;
};

// Attaching a reactor twice keeps one entry (it hears each event once); detaching one that is
// not attached changes nothing; a detached reactor hears no more.
TEST_F(LayoutManagerTest, ReactorListHoldsEachReactorOnce) {
  const LoggingLayoutReactorPtr never = newReactor();
  manager_->attachReactor(reactor_.get());
  manager_->detachReactor(never.get());
  manager_->detachReactor(nullptr);
  database_->createLayout(u"Plan");
  EXPECT_EQ(textsOf(log_), std::vector<std::u16string>{u"added Plan"});
  EXPECT_EQ(reactor_->referenceCount(), 2) << "ours and the list's one";

  manager_->detachReactor(reactor_.get());
  EXPECT_EQ(reactor_->referenceCount(), 1);
  database_->createLayout(u"Elevation");
  EXPECT_EQ(log_.size(), 1u);
}

// What the reactors hear of creating, erasing and renaming, in order, with the code a refused
// change throws; every notice names the layout's id (a new layout's for creation, null for a
// name that no layout has).
TEST_F(LayoutManagerTest, LayoutChangesAreAnnouncedInOrder) {
  using Act = std::function<QvDbObjectId(QvDbDatabase&)>;
  const auto erase = [](const char16_t* name) {
    return [name](QvDbDatabase& db) {
      db.eraseLayout(name);
      return QvDbObjectId();
    };
  };
  const auto rename = [](const char16_t* from, const char16_t* to) {
    return [from, to](QvDbDatabase& db) {
      db.changeLayoutName(from, to);
      return QvDbObjectId();
    };
  };
  struct Case {
    const char* what;
    std::function<void(QvDbDatabase&)> prepare;  // before the reactor listens
    Act act;
    std::vector<std::u16string> heard;
    QvResultCode code;
  };
  const Case cases[] = {
      {"create", nullptr, [](QvDbDatabase& db) { return db.createLayout(u"Plan"); }, {u"added Plan"}, eQvOk},
      {"erase a paper layout that is not current", nullptr, erase(u"Layout2"),
       {u"erasing Layout2", u"erased Layout2"}, eQvOk},
      {"erase the current paper layout while model space shows", nullptr, erase(u"Layout1"),
       {u"erasing Layout1", u"made-current Layout2", u"made-current Model", u"erased Layout1"}, eQvOk},
      {"erase model space", nullptr, erase(u"Model"), {u"erasing Model", u"erase-cancelled Model"},
       eQvModelLayoutNotDeleted},
      {"erase the last paper layout", [](QvDbDatabase& db) { db.eraseLayout(u"Layout2"); }, erase(u"Layout1"),
       {u"erasing Layout1", u"erase-cancelled Layout1"}, eQvLastPaperLayoutNotDeleted},
      {"erase a name no layout has", nullptr, erase(u"Missing"), {}, eQvInvalidKey},
      {"rename", nullptr, rename(u"Layout1", u"Plan"), {u"renaming Layout1>Plan", u"renamed Layout1>Plan"}, eQvOk},
      {"rename to a taken name", nullptr, rename(u"Layout1", u"Layout2"),
       {u"renaming Layout1>Layout2", u"rename-cancelled Layout1>Layout2"}, eQvLayoutExists},
      {"rename model space", nullptr, rename(u"Model", u"Sheet"),
       {u"renaming Model>Sheet", u"rename-cancelled Model>Sheet"}, eQvModelLayoutNotRenamed},
      {"rename a name no layout has", nullptr, rename(u"Missing", u"Sheet"),
       {u"renaming Missing>Sheet", u"rename-cancelled Missing>Sheet"}, eQvNullObjectId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    database_ = qvCreateDatabase(services_.get(), true, 0);
    if (c.prepare) c.prepare(*database_);
    log_.clear();
    const auto before = layoutIds();
    QvDbObjectId made;
    EXPECT_EQ(qvCodeThrownBy([&] { made = c.act(*database_); }), c.code);
    EXPECT_EQ(textsOf(log_), c.heard);
    for (const Heard& heard : log_) {
      const std::u16string name = heard.text.substr(heard.text.find(u' ') + 1, heard.text.find(u'>') - heard.text.find(u' ') - 1);
      const auto known = before.find(name);
      EXPECT_EQ(heard.id, known != before.end() ? known->second : made) << std::string(name.begin(), name.end());
    }
  }
}

// A reactor detached by another during a walk is skipped; one attached during it hears only
// the next event.
TEST_F(LayoutManagerTest, ReactorsChangedDuringAWalk) {
  Log second;
  const LoggingLayoutReactorPtr detached = newReactor();
  const LoggingLayoutReactorPtr attached = newReactor();
  attached->log = &second;
  detached->log = &second;
  manager_->attachReactor(detached.get());
  reactor_->onEvent = [&] {
    manager_->detachReactor(detached.get());
    manager_->attachReactor(attached.get());
  };
  database_->createLayout(u"Plan");
  EXPECT_TRUE(second.empty());
  database_->createLayout(u"Elevation");
  EXPECT_EQ(textsOf(second), std::vector<std::u16string>{u"added Elevation"});
}

// Making a paper layout current from model space: the will-change notices of TILEMODE at
// once, the changed ones and the made-current notice only when the layout closes; making the
// current layout current again sends nothing. Back to model space the same way.
TEST_F(LayoutManagerTest, LayoutSwitchAnnouncesTileModeAndMadeCurrentAtClose) {
  QvStaticRxObject<TileModeDatabaseReactor> databaseReactor;
  databaseReactor.log = &log_;
  database_->addReactor(&databaseReactor);
  const auto editorReactor = QvRxObjectImpl<TileModeEditorReactor>::createObject();
  static_cast<TileModeEditorReactor*>(editorReactor.get())->log = &log_;
  qvRxEventService()->addReactor(editorReactor.get());

  const std::vector<std::u16string> willChange{u"db will-change TILEMODE", u"db before TILEMODE",
                                               u"editor will-change TILEMODE"};
  const std::vector<std::u16string> changed{u"db changed TILEMODE", u"db after TILEMODE",
                                            u"editor changed TILEMODE"};
  struct Step {
    const char16_t* layout;
    std::int16_t tileMode;
  };
  for (const Step step : {Step{u"Layout1", 0}, Step{u"Model", 1}}) {
    SCOPED_TRACE(std::string(step.layout, step.layout + std::char_traits<char16_t>::length(step.layout)));
    const QvDbObjectId id = database_->findLayout(step.layout);
    log_.clear();
    QvDbLayoutPtr held(id.safeOpenObject(kQvDbForRead));
    manager_->makeLayoutCurrent(*database_, id);
    EXPECT_EQ(database_->valueTILEMODE(), step.tileMode);
    EXPECT_EQ(textsOf(log_), willChange) << "the rest waits for the layout's close";
    held = nullptr;
    std::vector<std::u16string> all = willChange;
    all.insert(all.end(), changed.begin(), changed.end());
    all.push_back(line(u"made-current", QvString(step.layout)));
    EXPECT_EQ(textsOf(log_), all);
    EXPECT_EQ(log_.back().id, id);

    log_.clear();
    database_->setCurrentLayoutById(id);
    EXPECT_TRUE(log_.empty()) << "already current";
  }
  qvRxEventService()->removeReactor(editorReactor.get());
  database_->removeReactor(&databaseReactor);
}

// A layout closing while its database reads a file keeps what it has to announce for a later
// close; each notice goes out once.
TEST_F(LayoutManagerTest, PendingNoticesWaitWhileAFileIsRead) {
  const QvDbObjectId id = database_->findLayout(u"Layout1");
  const auto closeOnce = [&] { const QvDbLayoutPtr opened(id.safeOpenObject(kQvDbForRead)); };
  database_->databaseImpl()->readingFile = true;
  QvDbLayoutPtr(id.safeOpenObject(kQvDbForRead))->layoutImpl()->layoutState |= QvDbLayoutImpl::kMadeCurrentPending;
  closeOnce();
  EXPECT_TRUE(log_.empty());
  database_->databaseImpl()->readingFile = false;
  closeOnce();
  closeOnce();
  EXPECT_EQ(textsOf(log_), std::vector<std::u16string>{u"made-current Layout1"});
}

// The manager's operations are the database's; the two reserved ones throw code 3; a copy of
// no layout is the null id.
TEST_F(LayoutManagerTest, OperationsForwardToTheDatabase) {
  QvDbDatabase& db = *database_;
  EXPECT_EQ(manager_->layoutCount(db), 3);
  EXPECT_EQ(manager_->findLayout(db, u"LAYOUT2"), db.findLayout(u"Layout2"));
  EXPECT_EQ(manager_->currentSpaceId(db), db.modelSpaceId());
  EXPECT_EQ(qvText(manager_->currentLayoutName(db, false)), u"Layout1");
  EXPECT_EQ(qvText(manager_->currentLayoutName(db, true)), u"Model");
  QvDbObjectId block;
  const QvDbObjectId plan = manager_->createLayout(db, u"Plan", &block);
  EXPECT_EQ(QvDbLayoutPtr(plan.safeOpenObject(kQvDbForRead))->blockTableRecordId(), block);
  manager_->changeLayoutName(db, u"Plan", u"Site");
  EXPECT_EQ(manager_->findLayout(db, u"Site"), plan);
  manager_->makeLayoutCurrent(db, db.findLayout(u"Layout1"));
  EXPECT_EQ(manager_->currentSpaceId(db), db.paperSpaceId());
  manager_->eraseLayout(db, u"Site");
  EXPECT_EQ(manager_->layoutCount(db), 3);
  EXPECT_TRUE(manager_->copyLayout(db, nullptr, u"Copy", 0).isNull());
  EXPECT_EQ(qvCodeThrownBy([&] { manager_->reservedFirst(); }), eQvNotImplementedYet);
  EXPECT_EQ(qvCodeThrownBy([&] { manager_->reservedSecond(); }), eQvNotImplementedYet);
}

// Without host services a database changes its layouts without telling anyone.
TEST_F(LayoutManagerTest, DatabaseWithoutServicesTellsNoOne) {
  QvDbDatabasePtr alone = qvCreateDatabase(nullptr, true, 0);
  alone->createLayout(u"Plan");
  alone->changeLayoutName(u"Plan", u"Site");
  alone->setCurrentLayoutById(alone->findLayout(u"Layout1"));
  alone->eraseLayout(u"Site");
  EXPECT_EQ(alone->layoutCount(), 3);
  EXPECT_TRUE(log_.empty());
}

// The module registers the manager under "QvDbLayoutManager", its reactor and the optional
// module's interface: a second registration throws 312, removing an absent one 254.
TEST_F(LayoutManagerTest, ClassesRegisterOnce) {
  struct Case {
    const char* name;
    void (*registerClass)();
    void (*unregisterClass)();
    QvRxClass* (*staticClass)();
  };
  const Case cases[] = {
      {"QvDbLayoutManager", &QvDbLayoutManagerImpl::registerClass, &QvDbLayoutManagerImpl::unregisterClass,
       &QvDbLayoutManagerImpl::staticClass},
      {"QvDbLayoutManagerReactor", &QvDbLayoutManagerReactor::registerClass,
       &QvDbLayoutManagerReactor::unregisterClass, &QvDbLayoutManagerReactor::staticClass},
      {"QvAveModule", &QvAveModule::registerClass, &QvAveModule::unregisterClass, &QvAveModule::staticClass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.staticClass(), nullptr);
    EXPECT_EQ(qvText(c.staticClass()->className()), qvText(QvString(c.name, kQvCodePageUndefined)));
    EXPECT_EQ(qvCodeThrownBy(c.registerClass), eQvExtendedError);
    c.unregisterClass();
    EXPECT_EQ(qvCodeThrownBy(c.unregisterClass), eQvNotInitializedYet);
    c.registerClass();
  }
  EXPECT_TRUE(QvDbLayoutManagerImpl::newInstance());
  EXPECT_EQ(qvCodeThrownBy([] { QvDbLayoutManagerReactor::newInstance(); }), eQvNotApplicable)
      << "registered without creation function";
}

}  // namespace
