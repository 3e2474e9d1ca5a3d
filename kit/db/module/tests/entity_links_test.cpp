// The links of R13-R2000 entity lists: an entity writes its neighbours unless they are the
// handles on either side of its own, a block's list writes its ends (up to R2000) or its ids
// and count (2004 on) of its live entities, a list whose next links stop early is completed
// from its last entity backward (by the load, or by the audit after a partial load), and a
// corpus drawing's model space lists every entity the toolkit lists in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/object_overrule.h"
#include "kit/db/core/tests/counting_overrule.h"
#include "kit/db/core/tests/record_log_filer.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/entities/entity_container.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

// A file filer of version 23 whose soft pointers read from a queue, under a controller that
// may carry an audit record.
class LinkController : public QvDbFilerController {
 public:
  int dwgVersion(int* maintenance = nullptr) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return 23;
  }
};

class LinkReaderBase : public RecordLogFilerBase {
 public:
  LinkReaderBase() : RecordLogFilerBase(kQvFileFiler, 23) {}
  QvDbObjectId readSoftPointer() override {
    const QvDbObjectId id = pointers.front();
    pointers.pop_front();
    return id;
  }
  std::deque<QvDbObjectId> pointers;
};
using LinkReader = QvStaticRxObject<LinkReaderBase>;

class EntityLinks : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    database_ = qvCreateDatabase(&services_, true, 0);
  }
  void TearDown() override {
    database_ = nullptr;
    StartedDwgModule::TearDown();
  }
  QvDbBlockTableRecordPtr model() {
    return QvDbBlockTableRecordPtr(database_->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
  }
  QvDbObjectId addLine() { return model()->appendEntity(QvDbLine::newInstance().get()); }
  // An object that takes the next handle (a gap in the entities' handles).
  void takeAHandle() { database_->addObject(QvDbDictionary::newInstance().get()); }
  // What the entity id writes in version.
  std::vector<std::string> recordOf(QvDbObjectId id, int version) {
    RecordLogFiler filer(kQvFileFiler, version);
    QvSmartPtr<QvDbLine> line(id.openObject(kQvDbForRead));
    line->writeDwgFields(&filer);
    return filer.log;
  }
  std::vector<std::string> listOf(int version) {
    RecordLogFiler filer(kQvFileFiler, version);
    model()->blockImpl()->entities.writeDwgList(&filer);
    return filer.log;
  }
  static std::string pointer(QvDbObjectId id) {
    return id.isNull() ? std::string("SP null") : "SP " + std::string(qvHandleHexText(id.handle()).narrowText());
  }
  QvStaticRxObject<RecordingServices> services_;
  QvDbDatabasePtr database_;
};

// Lines a, b, c, then a gap, then d: b's neighbours are the handles beside its own (no links
// written, up to R2000); the others write both links (the first a null previous, c and d
// across the gap). 2004 on writes no links.
TEST_F(EntityLinks, LinksAreWrittenUnlessTheNeighboursAreTheAdjacentHandles) {
  const QvDbObjectId a = addLine(), b = addLine(), c = addLine();
  takeAHandle();
  const QvDbObjectId d = addLine();
  struct Case {
    QvDbObjectId entity, previous, next;
    bool written;
  };
  const Case cases[] = {{a, {}, b, true}, {b, a, c, false}, {c, b, d, true}, {d, c, {}, true}};
  for (const Case& k : cases) {
    for (int version : {19, 21, 23, 25}) {
      SCOPED_TRACE(std::string(qvHandleHexText(k.entity.handle()).narrowText()) + " version " + std::to_string(version));
      const std::vector<std::string> log = recordOf(k.entity, version);
      const std::vector<std::string> links = {pointer(k.previous), pointer(k.next)};
      const bool found = std::search(log.begin(), log.end(), links.begin(), links.end()) != log.end();
      EXPECT_EQ(found, k.written && version <= 23);
    }
  }
}

// The links an entity writes come from its owner's list whatever the owner's state (closed,
// open for read or for write by another holder), and asking leaves the owner as it was.
TEST_F(EntityLinks, AnEntityAsksItsOwnersListInEveryStateOfTheOwner) {
  const QvDbObjectId a = addLine();
  takeAHandle();
  const QvDbObjectId b = addLine();
  const std::vector<std::string> links = {pointer(QvDbObjectId()), pointer(b)};
  const struct {
    const char* state;
    std::optional<QvDbOpenMode> mode;  // the owner's open while a writes (none: closed)
  } cases[] = {{"closed", std::nullopt}, {"open for read", kQvDbForRead}, {"open for write", kQvDbForWrite}};
  const QvDbObjectId space = database_->databaseImpl()->modelSpaceIdCache;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.state);
    QvDbObjectPtr owner;
    if (k.mode) owner = space.openObject(*k.mode);
    const QvDbObjectImpl& impl = *static_cast<QvDbObject*>(space.stub()->object())->impl();
    const long references = impl.referenceCount();
    const int mode = impl.openMode();
    const std::vector<std::string> log = recordOf(a, 23);
    EXPECT_NE(std::search(log.begin(), log.end(), links.begin(), links.end()), log.end());
    EXPECT_EQ(impl.referenceCount(), references);
    EXPECT_EQ(impl.openMode(), mode);
  }
}

// An overruled owner is opened for its list as before, its close step run once.
TEST_F(EntityLinks, AnOverruledOwnerIsOpenedForItsList) {
  const QvDbObjectId a = addLine();
  takeAHandle();
  const QvDbObjectId b = addLine();
  const std::vector<std::string> links = {pointer(QvDbObjectId()), pointer(b)};
  CountingOverrule overrule;
  qvRxAddOverrule(QvDbBlockTableRecord::staticClass(), QvRxOverruleFamily::kObject, &overrule);
  qvRxSetOverruling(true);
  const std::vector<std::string> log = recordOf(a, 23);
  EXPECT_NE(std::search(log.begin(), log.end(), links.begin(), links.end()), log.end());
  EXPECT_EQ(overrule.closes, 1);
  qvRxSetOverruling(false);
  qvRxRemoveOverrule(QvDbBlockTableRecord::staticClass(), QvRxOverruleFamily::kObject, &overrule);
}

// An empty list writes two null ends up to R2000 and a count of 0 from 2004; a list of two its
// ends, or its owned ids and count.
TEST_F(EntityLinks, ListsWriteTheirEndsUpToR2000AndTheirIdsAndCountFrom2004) {
  EXPECT_EQ(listOf(23), (std::vector<std::string>{"SP null", "SP null"}));
  EXPECT_EQ(listOf(25), (std::vector<std::string>{"I32 0"}));
  const QvDbObjectId a = addLine(), b = addLine();
  EXPECT_EQ(listOf(23), (std::vector<std::string>{pointer(a), pointer(b)}));
  const std::string ha(qvHandleHexText(a.handle()).narrowText()), hb(qvHandleHexText(b.handle()).narrowText());
  EXPECT_EQ(listOf(25), (std::vector<std::string>{"HO " + ha, "HO " + hb, "I32 2"}));
}

// Erased entities are left out of a list: up to R2000 its ends are its first and last live
// entities (null when none lives), from 2004 its ids and count are those of the live ones, and
// a walk over its live ids meets the live ones in order.
TEST_F(EntityLinks, ListsLeaveTheirErasedEntitiesOut) {
  const struct {
    const char* name;
    std::vector<int> erased, live;
  } cases[] = {
      {"none erased", {}, {0, 1, 2, 3}},
      {"the first and the last erased", {0, 3}, {1, 2}},
      {"a middle one erased", {1}, {0, 2, 3}},
      {"all but the last erased", {0, 1, 2}, {3}},
      {"all erased", {0, 1, 2, 3}, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    database_ = qvCreateDatabase(&services_, true, 0);
    const QvDbObjectId lines[] = {addLine(), addLine(), addLine(), addLine()};
    for (int at : k.erased) ASSERT_EQ(lines[at].openObject(kQvDbForWrite)->erase(), eQvOk);
    const std::vector<std::string> ends =
        k.live.empty() ? std::vector<std::string>{"SP null", "SP null"}
                       : std::vector<std::string>{pointer(lines[k.live.front()]), pointer(lines[k.live.back()])};
    EXPECT_EQ(listOf(23), ends);
    std::vector<std::string> owned;
    for (int at : k.live) owned.push_back("HO " + std::string(qvHandleHexText(lines[at].handle()).narrowText()));
    owned.push_back("I32 " + std::to_string(k.live.size()));
    EXPECT_EQ(listOf(25), owned);
    std::vector<QvDbObjectId> visited, live;
    model()->blockImpl()->entities.forEachLiveId([&](QvDbObjectId id) { visited.push_back(id); });
    for (int at : k.live) live.push_back(lines[at]);
    EXPECT_EQ(visited, live);
  }
}

// Lines a, b, c read as a linked list whose b names no next entity: c is taken back through
// the previous links whether or not the load audits (the load's own steps build lists before
// any audit runs); the break is reported once, in the audit record or as a warning.
TEST_F(EntityLinks, AListWhoseLinksStopEarlyIsCompletedAndTheBreakReportedOnce) {
  const QvDbObjectId a = addLine(), b = addLine(), c = addLine();
  for (const bool audited : {false, true}) {
    SCOPED_TRACE(audited ? "audited" : "plain");
    services_.warnings.clear();
    const std::vector<std::pair<QvDbObjectId, std::pair<QvDbObjectId, QvDbObjectId>>> links = {
        {a, {{}, b}}, {b, {a, {}}}, {c, {b, {}}}};
    for (const auto& [id, neighbours] : links) {
      QvSmartPtr<QvDbLine> line(id.openObject(kQvDbForWrite));
      line->entityImpl()->setNeighbourLinks(neighbours.first, neighbours.second);
    }
    QvAuditInfo info;
    info.setFixErrors(true);
    QvStaticRxObject<LinkController> controller;
    controller.setAuditRecord(audited ? &info : nullptr);
    LinkReader reader;
    reader.setController(&controller);
    reader.pointers = {a, c};
    QvDbBlockTableRecordPtr space = model();
    space->blockImpl()->entities.readDwgList(&reader);
    EXPECT_EQ(space->blockImpl()->entities.ids(), (std::vector<QvDbObjectId>{a, b, c}));
    EXPECT_EQ(info.errorsFoundCount(), audited ? 1 : 0);
    EXPECT_EQ(services_.warnings.size(), audited ? 0u : 1u);
  }
}

// A 2004 file record's list: its count, then its ids from the handle stream, which raises 83
// past its end. The ids read in order, also past the room the list is first given (5000); a
// count above the references present (up to the largest count) raises 83 and leaves the list
// as it was.
class CountedListReaderBase : public RecordLogFilerBase {
 public:
  CountedListReaderBase() : RecordLogFilerBase(kQvFileFiler, 25) {}
  std::int32_t readInt32() override { return count; }
  QvDbObjectId readHardOwner() override {
    if (owners.empty()) qvRaise(eQvObjectImproperlyRead);
    const QvDbObjectId id = owners.front();
    owners.pop_front();
    return id;
  }
  std::int32_t count = 0;
  std::deque<QvDbObjectId> owners;
};
using CountedListReader = QvStaticRxObject<CountedListReaderBase>;

TEST_F(EntityLinks, AFileListReadsItsCountOfIdsAndRaisesWhenTheHandlesRunOut) {
  const QvDbObjectId a = addLine(), b = addLine();
  const std::vector<QvDbObjectId> kept{b, a};
  const std::vector<QvDbObjectId> many(5000, a);
  struct Case {
    const char* name;
    std::int32_t count;
    std::vector<QvDbObjectId> owners;
    bool raises;
  };
  const Case cases[] = {
      {"none", 0, {}, false},
      {"two in order", 2, {b, a}, false},
      {"past the first room", 5000, many, false},
      {"one short", 3, {b, a}, true},
      {"largest count", INT32_MAX, {a, b, a}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbBlockTableRecordPtr space = model();
    QvEntityContainer& entities = space->blockImpl()->entities;
    CountedListReader keep;
    keep.count = 2;
    keep.owners = {kept.begin(), kept.end()};
    entities.readDwgList(&keep);
    CountedListReader reader;
    reader.count = c.count;
    reader.owners = {c.owners.begin(), c.owners.end()};
    if (c.raises) {
      EXPECT_THROW(
          try { entities.readDwgList(&reader); } catch (const QvError& error) {
            EXPECT_EQ(error.code(), eQvObjectImproperlyRead);
            throw;
          },
          QvError);
      EXPECT_EQ(entities.ids(), kept);
    } else {
      entities.readDwgList(&reader);
      EXPECT_EQ(entities.ids(), c.owners);
    }
  }
}

// A partial load leaves such a list to be walked later: the owner's audit walks it (it finds
// the break and completes the list) before it checks the entries.
TEST_F(EntityLinks, AListLeftByAPartialLoadIsWalkedByTheAudit) {
  const QvDbObjectId a = addLine(), b = addLine(), c = addLine();
  const std::pair<QvDbObjectId, std::pair<QvDbObjectId, QvDbObjectId>> links[] = {
      {a, {{}, b}}, {b, {a, {}}}, {c, {b, {}}}};
  for (const auto& [id, neighbours] : links) {
    QvSmartPtr<QvDbLine> line(id.openObject(kQvDbForWrite));
    line->entityImpl()->setNeighbourLinks(neighbours.first, neighbours.second);
  }
  QvStaticRxObject<LinkController> controller;
  controller.setPartialLoad(true);
  LinkReader reader;
  reader.setController(&controller);
  reader.pointers = {a, c};
  QvDbBlockTableRecordPtr space = model();
  space->blockImpl()->entities.readDwgList(&reader);
  QvAuditInfo info;
  info.setFixErrors(true);
  space->blockImpl()->entities.auditList(&info);
  EXPECT_EQ(info.errorsFoundCount(), 1);
  EXPECT_EQ(space->blockImpl()->entities.ids(), (std::vector<QvDbObjectId>{a, b, c}));
}

// The handles hctdump lists under model space, in order, without the entities owned by other
// entities (vertices, sequence ends, attributes).
std::vector<QvDbHandle> toolkitModelSpace(const std::string& dump) {
  std::vector<QvDbHandle> handles;
  std::istringstream in(dump);
  bool inModel = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("BLOCK ", 0) == 0 || line.rfind("SECTION", 0) == 0 || line.rfind("ENDSEC", 0) == 0)
      inModel = line == "BLOCK \"*Model_Space\"" || line == "BLOCK \"*MODEL_SPACE\"";
    if (!inModel || line.rfind("ENTITY ", 0) != 0) continue;
    std::istringstream fields(line.substr(7));
    std::string kind, handle;
    fields >> kind >> handle;
    if (kind != "VERTEX" && kind != "SEQEND" && kind != "ATTRIB") handles.push_back(std::stoull(handle, nullptr, 16));
  }
  return handles;
}

// Corpus drawings read whole, with their classes not built made into proxies or kept by the
// test keeper, with and without an audit: model space lists what the toolkit lists, in its
// order. The keeper of an entity must read its links (the sample's meshes are such entities).
TEST_F(KwriteTest, ModelSpaceOfALinkedFileListsEveryEntityTheToolkitLists) {
  for (const char* name : {"r2000-sample.dwg", "r14-sample.dwg", "r13-example.dwg"}) {
    std::string dump;
    ASSERT_EQ(kwriteRunHctdump(std::string(testDrawingsDir()) + "/dwg/" + name, &dump), 0) << name;
    const std::vector<QvDbHandle> expected = toolkitModelSpace(dump);
    ASSERT_FALSE(expected.empty()) << name;
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    for (const bool keep : {false, true}) {
      const std::vector<QvString> kept = keep ? kwriteKeepFileClasses(bytes) : std::vector<QvString>();
      for (const bool audited : {false, true}) {
        SCOPED_TRACE(std::string(name) + (keep ? " kept" : " proxies") + (audited ? " audited" : " plain"));
        QvDbDatabasePtr read = loaderRead(bytes, false);
        QvDbAuditInfo info;
        info.setFixErrors(true);
        if (audited) read->audit(&info);
        QvDbBlockTableRecordPtr space(read->modelSpaceId().openObject(kQvDbForRead));
        std::vector<QvDbHandle> listed;
        for (QvDbObjectId id : qvEntityContainerOf(space.get())->ids()) listed.push_back(id.handle());
        EXPECT_EQ(listed, expected);
      }
      kwriteForgetFileClasses(kept);
    }
  }
}

}  // namespace
