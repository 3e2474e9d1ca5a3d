// The audit's search for blocks that insert themselves: which references it reports, in which
// order, and what fixing erases, over blocks nested in several shapes.
#include <string>
#include <vector>

#include "kit/db/blocks/block_cycle_audit.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/symbol_tables.h"

namespace {

// The bad value and the repair of each report, as "value / validation -> fix".
class CycleLog : public QvAuditInfo {
 public:
  explicit CycleLog(bool fix) { setFixErrors(fix); }
  void printError(const QvString&, const QvString& value, const QvString& validation,
                  const QvString& fix) override {
    lines.push_back(entityNarrow(value) + " / " + entityNarrow(validation) + " -> " + entityNarrow(fix));
  }
  std::vector<std::string> lines;
};

// A reference inside one block (by name; "*Model_Space" for model space) to another.
struct Insert {
  const char16_t* in;
  const char16_t* inserts;
};

class BlockCycleAuditTest : public EntityTest {
 protected:
  QvDbObjectId block(const char16_t* name) {
    QvSmartPtr<QvDbBlockTable> table(database_->blockTableId().openObject(kQvDbForRead));
    const QvDbObjectId id = table->lookupRecordId(name);
    if (!id.isNull()) return id;
    table->upgradeToWrite();
    QvDbBlockTableRecordPtr made = QvDbBlockTableRecord::newInstance();
    made->setRecordName(name);
    return table->addRecord(made.get());
  }
  // The references made, in the order of inserts; the blocks A to D are made first, in turn.
  std::vector<QvDbObjectId> build(const std::vector<Insert>& inserts) {
    for (const char16_t* name : {u"A", u"B", u"C", u"D"}) block(name);
    std::vector<QvDbObjectId> made;
    for (const Insert& insert : inserts) {
      const QvDbObjectId target = block(insert.inserts);
      QvDbBlockTableRecordPtr owner(block(insert.in).openObject(kQvDbForWrite));
      QvDbBlockReferencePtr reference = QvDbBlockReference::newInstance();
      reference->setBlockTableRecord(target);
      made.push_back(owner->appendEntity(reference.get()));
    }
    return made;
  }
};

// Each cycle is reported once, at the reference that closes it as the walk goes depth first
// from the layouts' blocks, then from the others in table order; fixing erases just those
// references, and an audit after the fix finds nothing.
TEST_F(BlockCycleAuditTest, ReportsAndErasesTheReferenceClosingEachCycle) {
  const std::string cyclicA = "Reference to block A is cyclic / Invalid -> Removed";
  const std::string cyclicB = "Reference to block B is cyclic / Invalid -> Removed";
  struct Case {
    const char* name;
    std::vector<Insert> inserts;
    std::vector<std::string> lines;
    std::vector<int> erased;  // indexes into inserts
  };
  const Case cases[] = {
      {"a chain", {{u"A", u"B"}, {u"B", u"C"}, {u"*Model_Space", u"A"}}, {}, {}},
      // D is met twice, the second time walked already: no cycle.
      {"a diamond", {{u"A", u"B"}, {u"A", u"C"}, {u"B", u"D"}, {u"C", u"D"}}, {}, {}},
      {"a block inserting itself", {{u"A", u"A"}}, {cyclicA}, {0}},
      {"two blocks", {{u"A", u"B"}, {u"B", u"A"}}, {cyclicA}, {1}},
      {"three blocks", {{u"A", u"B"}, {u"B", u"C"}, {u"C", u"A"}}, {cyclicA}, {2}},
      // From model space the walk enters B first, so the reference back to B closes the cycle.
      {"reached from a layout", {{u"A", u"B"}, {u"B", u"A"}, {u"*Model_Space", u"B"}}, {cyclicB}, {0}},
      {"two cycles through one block",
       {{u"A", u"B"}, {u"B", u"A"}, {u"B", u"C"}, {u"C", u"B"}, {u"C", u"A"}},
       {cyclicA, cyclicB, cyclicA},
       {1, 3, 4}},
  };
  for (const Case& c : cases) {
    for (const bool fix : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fix ? " fixing" : ""));
      database_ = qvCreateDatabase(nullptr, true, 0);
      const std::vector<QvDbObjectId> references = build(c.inserts);
      CycleLog log(fix);
      qvAuditBlockReferenceCycles(*database_, &log);
      EXPECT_EQ(log.lines, c.lines);
      EXPECT_EQ(log.errorsFoundCount(), int(c.lines.size()));
      EXPECT_EQ(log.errorsFixedCount(), fix ? int(c.lines.size()) : 0);
      std::vector<int> erased;
      for (std::size_t i = 0; i < references.size(); ++i)
        if (references[i].isErased()) erased.push_back(int(i));
      EXPECT_EQ(erased, fix ? c.erased : std::vector<int>());
      CycleLog again(fix);
      qvAuditBlockReferenceCycles(*database_, &again);
      EXPECT_EQ(again.lines.size(), fix ? 0u : c.lines.size());
    }
  }
}

}  // namespace
