// The audit of an object's extended data, record by record: points out of range, the
// registration of the application, invalid group codes and handles that lead nowhere. Each
// finding is printed and counted and, when the audit fixes, repaired at once.
#include <cmath>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/audit_memo.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/database/symbol_lookup_ops.h"
#include "kit/db/core/xdata/xdata_block.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// Coordinates of this magnitude or more are out of range.
constexpr double kCoordinateLimit = 1e100;

bool outOfRange(double value) { return std::fabs(value) >= kCoordinateLimit; }

double inRange(double value) { return outOfRange(value) ? 0.0 : value; }

bool isPointCode(int code) { return code >= 1010 && code <= 1013; }

bool isHandleCode(int code) { return code == 1003 || code == 1005; }

bool validGroupCode(const QvXDataIterator& item) {
  return qvDxfValueKind(item.groupCode()) != kQvDxfNoValue;
}

}  // namespace

// One audit of one block: the object, the audit record and the findings so far.
class QvDbXDataAudit {
 public:
  QvDbXDataAudit(QvDbObjectImpl& impl, QvDbObject* object, QvAuditInfo* info)
      : impl_(impl), block_(*impl.xdata_), object_(object), info_(info),
        fix_(info->shouldFixErrors()) {}

  int run() {
    std::uint32_t offset = 0;
    QvDbXDataAppEntry entry;
    for (std::uint32_t next = 0; block_.nextRecord(next, entry); next = offset) {
      const bool itemsToAudit = auditPoints(entry);
      if (auditApplication(offset, entry) && (!itemsToAudit || auditItems(offset, entry))) offset = next;
    }
    return errors_;
  }

 private:
  template <class... Args>
  QvString message(QvResultCode code, const Args&... args) const {
    return qvAuditMessage(impl_.appServices(), code, args...);
  }

  // Counted when the whole block is audited, after its repairs: the audit's memo is told now.
  void report(const QvString& value, const QvString& fixed) {
    ++errors_;
    if (fix_) qvAuditMemoForget();
    info_->printObjectError(object_, value, message(eQvInvalidText), fixed);
  }

  // Whether the record holds what auditItems looks at (a handle, or an invalid group code,
  // where this walk stops): a record of neither needs no second walk.
  bool auditPoints(const QvDbXDataAppEntry& entry) {
    QvXDataIterator item = block_.itemsOf(entry);
    bool handles = false;
    for (; !item.atDataEnd(); item.skip()) {
      if (!validGroupCode(item)) return true;
      const int code = item.groupCode();
      handles = handles || isHandleCode(code);
      if (!isPointCode(code)) continue;
      const QvGePoint3d p = item.getPoint3d();
      if (!outOfRange(p.x) && !outOfRange(p.y) && !outOfRange(p.z)) continue;
      // The code shown is one less than the item's.
      report(message(eQvPointText, code - 1, p.x, p.y, p.z), message(eQvSetToRealText, 0.0));
      if (fix_) item.setPoint3d(code, QvGePoint3d(inRange(p.x), inRange(p.y), inRange(p.z)));
    }
    return handles;
  }

  // False when the record was removed (the next one now starts at offset).
  bool auditApplication(std::uint32_t offset, const QvDbXDataAppEntry& entry) {
    QvDbSymbolLookupOps* lookups = qvSymbolLookupOps();
    // Without the symbol tables an application cannot be judged.
    if (lookups == nullptr) return true;
    QvDbDatabase* database = impl_.database_;
    QvDbObjectId app = entry.appId;
    const bool foundByName = !block_.idForm();
    if (foundByName) {
      if (database == nullptr) qvRaise(eQvNoDatabase);
      app = applicationNamed(*database, entry.appName);
    }
    if (registered(app, foundByName, *lookups)) return true;
    QvString name = block_.idForm() ? qvTableRecordNameOfId(app) : entry.appName;
    if (block_.idForm() && name.isEmpty()) name = qvAuditGeneratedName(app);
    report(message(eQvRegAppText, qvAuditIdText(app)), message(eQvCreatedText));
    if (!fix_) return true;
    if (block_.idForm()) {
      block_.setRecordAppId(offset, revivedApplication(app, name, *lookups));
    } else if (name.isEmpty()) {
      block_.removeRecordAt(offset);
      return false;
    } else {
      database->registerApplication(name);
    }
    return true;
  }

  // Whether app is the live record its table finds under its name. A record the table found
  // for the entry's name is that record already: its own name equals the entry's but for
  // letter case, which the look-up ignores, so a second look-up would find it again.
  // The answer for a record is the same for every object naming it.
  bool registered(QvDbObjectId app, bool foundByName, const QvDbSymbolLookupOps& lookups) const {
    const auto check = [&] {
      const QvDbObjectPtr record = app.openObject(kQvDbForRead);
      if (!record || !lookups.isRegAppRecord(record.get())) return false;
      return foundByName || qvRegAppIdOfName(impl_.database_, qvTableRecordNameOfId(app)) == app;
    };
    return qvAuditHolds(foundByName ? QvAuditFact::OpensAsRegApp : QvAuditFact::RegisteredApp, app,
                        QvDbObjectId(), check);
  }

  // The record the table finds under the name the block spells, found once an audit.
  static QvDbObjectId applicationNamed(QvDbDatabase& database, const QvString& name) {
    QvAuditMemo* memo = QvAuditMemo::running();
    if (memo == nullptr) return qvRegAppIdOfName(&database, name);
    if (const QvDbObjectId kept = memo->applicationNamed(name); !kept.isNull()) return kept;
    const QvDbObjectId found = qvRegAppIdOfName(&database, name);
    memo->keepApplication(name, found);
    return found;
  }

  // The application record app leads to, unerased; else the table's record of name, made
  // when missing.
  QvDbObjectId revivedApplication(QvDbObjectId app, const QvString& name,
                                  QvDbSymbolLookupOps& lookups) {
    const QvDbObjectPtr record = app.openObject(kQvDbForWrite, true);
    if (record && lookups.isRegAppRecord(record.get())) {
      if (record->isErasedState()) record->erase(false);
      return app;
    }
    if (impl_.database_ == nullptr) qvRaise(eQvNoDatabase);
    bool created = false;
    return lookups.registerApplication(impl_.database_, name, created);
  }

  // False when the record was removed for an invalid group code.
  bool auditItems(std::uint32_t offset, const QvDbXDataAppEntry& entry) {
    QvXDataIterator item = block_.itemsOf(entry);
    for (; !item.atDataEnd(); item.skip()) {
      const int code = item.groupCode();
      if (!validGroupCode(item)) {
        report(message(eQvInvalidGroupCodeText, code), message(eQvRemovedText));
        if (!fix_) return true;
        block_.removeRecordAt(offset);
        return false;
      }
      if (isHandleCode(code)) auditHandle(item, code);
    }
    return true;
  }

  void auditHandle(QvXDataIterator& item, int code) {
    const QvDbHandle handle = item.getHandle();
    if (handle == 0 || impl_.database_ == nullptr) return;
    if (QvDbReadAccess(impl_.database_->idFromHandle(handle))) return;
    report(message(eQvHandleText, qvAuditHandleText(handle)), message(eQvSetToNullText));
    if (fix_) item.setHandle(code, 0);
  }

  QvDbObjectImpl& impl_;
  QvDbXDataBlock& block_;
  QvDbObject* object_;
  QvAuditInfo* info_;
  bool fix_;
  int errors_ = 0;
};

void QvDbObjectImpl::auditXData(QvDbObject* object, QvAuditInfo* info) {
  if (!xdata_) return;
  const int errors = QvDbXDataAudit(*this, object, info).run();
  if (errors == 0) return;
  info->countErrorsFound(errors);
  if (!info->shouldFixErrors()) return;
  info->countErrorsFixed(errors);
  setState(kQvOpenXDataModified);
}
