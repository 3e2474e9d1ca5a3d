// The audit of a record's dependence on an external reference: a dependent record needs an
// xref block with a path (found again by its name's prefix), a record that is not dependent
// keeps no xref block.
#include "kit/db/core/object/audit_info.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/rx/file_path.h"

class XrefDependenceAuditTest : public KwriteTest {};

TEST_F(XrefDependenceAuditTest, DependenceIsRepairedFromTheXrefBlock) {
  kwriteBuild();
  const QvDbObjectId plan = kwriteSpace(u"PLAN");
  const QvDbObjectId local = kwriteSpace(u"LOCAL");
  {
    QvDbBlockTableRecordPtr block(plan.safeOpenObject(kQvDbForWrite));
    block->blockImpl()->setFlags(std::uint8_t(block->blockImpl()->flags() | QvDbBlockTableRecordImpl::kXref));
    block->blockImpl()->xrefPath = u"plan.dwg";
  }
  struct Case {
    const char16_t* name;
    bool dependent;
    QvDbObjectId stored;
    int found;
    bool dependentAfter;
    QvDbObjectId storedAfter;
  };
  const Case cases[] = {
      {u"PLAN|WALLS", true, QvDbObjectId(), 1, true, plan},      // found again by the prefix
      {u"LOCAL|DOORS", true, QvDbObjectId(), 1, false, QvDbObjectId()},  // no xref: dependence removed
      {u"PLAN|ROOF", false, plan, 1, true, plan},                // the prefix names the block
      {u"ROOF", false, plan, 1, false, QvDbObjectId()},          // a stray block cleared
      {u"PLAN|SOUND", true, plan, 0, true, plan},
      {u"LOCAL|STAIRS", true, local, 0, false, QvDbObjectId()},  // reported, not counted
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(qvPathToUtf8(c.name));
    const QvDbObjectId id = kwriteRecord(database_->databaseImpl()->layerTableId, QvDbLayerTableRecord::newInstance().get(),
                                         (u"L" + std::u16string(1, char16_t(u'A' + number++))).c_str());
    QvDbSymbolTableRecordPtr layer(id.safeOpenObject(kQvDbForWrite));
    QvDbSymbolTableRecordImpl& impl = *layer->recordImpl();
    impl.storeName(c.name);
    impl.setFlags(std::uint8_t(c.dependent ? impl.flags() | QvDbSymbolTableRecordImpl::kXrefDependent
                                           : impl.flags() & ~QvDbSymbolTableRecordImpl::kXrefDependent));
    impl.setXrefBlockIdOnly(c.stored);
    QvAuditInfo info;
    info.setFixErrors(true);
    impl.auditXrefDependence(layer.get(), &info);
    EXPECT_EQ(info.errorsFoundCount(), c.found);
    EXPECT_EQ((impl.flags() & QvDbSymbolTableRecordImpl::kXrefDependent) != 0, c.dependentAfter);
    EXPECT_EQ(impl.xrefBlockId(), c.storedAfter);
  }
}
