// The audit of a whole database reaches the objects no owner claims too: each is audited once,
// its findings counted and fixed like those of any owned object.
#include "kit/db/module/tests/kwrite_support.h"

#include "kit/db/core/object/audit_info.h"
#include "kit/db/symtab/xrecord.h"

namespace {

struct AuditCounts {
  int audited;
  int found;
  int fixed;
};

}  // namespace

class DatabaseAuditWalk : public KwriteTest {
 protected:
  AuditCounts auditFixing() {
    QvAuditInfo info;
    info.setFixErrors(true);
    database_->audit(&info);
    return {info.auditedObjectCount(), info.errorsFoundCount(), info.errorsFixedCount()};
  }
};

TEST_F(DatabaseAuditWalk, ObjectsNoOwnerClaimsAreAuditedOnceEach) {
  kwriteBuild();
  auditFixing();  // whatever the built drawing holds to repair is repaired first
  const AuditCounts before = auditFixing();
  EXPECT_EQ(before.found, 0);
  // Two xrecords no owner names: one sound, one with a persistent reactor that leads nowhere.
  const QvDbObjectId sound = database_->addObject(QvDbXrecord::newInstance().get());
  QvDbXrecordPtr damaged = QvDbXrecord::newInstance();
  const QvDbObjectId nowhere = database_->idFromHandle(0x7FFF0, true);
  damaged->addPersistentReactor(nowhere);
  const QvDbObjectId damagedId = database_->addObject(damaged.get());
  damaged.release();

  const AuditCounts after = auditFixing();
  EXPECT_EQ(after.audited, before.audited + 2);
  EXPECT_EQ(after.found, 1);
  EXPECT_EQ(after.fixed, 1);
  const QvDbObjectPtr repaired = damagedId.openObject(kQvDbForRead);
  ASSERT_TRUE(repaired);
  EXPECT_FALSE(repaired->hasPersistentReactor(nowhere));
  EXPECT_FALSE(sound.isErased());
}
