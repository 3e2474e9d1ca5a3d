#include "kit/db/core/object/audit_memo.h"

#include <functional>

#include "kit/db/core/object/audit_info.h"

QvAuditMemo::QvAuditMemo(QvDbDatabase& database, const QvAuditInfo& info)
    : database_(database), info_(info), outer_(running_), errorsSeen_(info.errorsFoundCount()) {
  if (kept_) running_ = this;
}

QvAuditMemo::~QvAuditMemo() {
  if (running_ == this) running_ = outer_;
}

std::size_t QvAuditMemo::KeyHash::operator()(const Key& key) const {
  const std::size_t id = std::hash<const void*>()(key.id);
  const std::size_t other = std::hash<const void*>()(key.other);
  return (id * 31 + other) * 8 + std::size_t(key.fact);
}

void QvAuditMemo::dropStale() {
  if (info_.errorsFoundCount() == errorsSeen_) return;
  forget();
}

void QvAuditMemo::forget() {
  facts_.clear();
  errorsSeen_ = info_.errorsFoundCount();
}

bool QvAuditMemo::knows(QvAuditFact fact, QvDbObjectId id, QvDbObjectId other) {
  dropStale();
  return !facts_.empty() && facts_.contains(Key{fact, id.stub(), other.stub()});
}

void QvAuditMemo::keep(QvAuditFact fact, QvDbObjectId id, QvDbObjectId other) {
  dropStale();
  if (id.database() != &database_) return;
  facts_.insert(Key{fact, id.stub(), other.stub()});
}

void qvAuditMemoForget() {
  if (QvAuditMemo* memo = QvAuditMemo::running()) memo->forget();
}
