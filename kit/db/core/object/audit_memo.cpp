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
  applications_.clear();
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

QvDbObjectId QvAuditMemo::applicationNamed(const QvString& name) {
  dropStale();
  if (applications_.empty()) return QvDbObjectId();
  const auto found = applications_.find(std::u16string(name.c_str(), std::size_t(name.length())));
  return found != applications_.end() ? found->second : QvDbObjectId();
}

void QvAuditMemo::keepApplication(const QvString& name, QvDbObjectId id) {
  dropStale();
  if (id.isNull() || id.database() != &database_) return;
  applications_.emplace(std::u16string(name.c_str(), std::size_t(name.length())), id);
}
