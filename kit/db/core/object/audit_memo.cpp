/*
 * Remembers what one audit found true in a hash table, with the last hit of each fact in front of
 * it, and application ids by name. Look-ups and stores first compare the audit's error count with
 * the one last seen and empty everything when it has moved. A missing answer means unknown, not
 * false. Memos on a thread must end in the reverse order of their making, as each puts back the
 * one before it.
 */
#include "kit/db/core/object/audit_memo.h"

#include <algorithm>
#include <cstdint>

#include "kit/db/core/object/audit_info.h"

QvAuditMemo::QvAuditMemo(QvDbDatabase& database, const QvAuditInfo& info)
    : database_(database), info_(info), outer_(running_), errorsSeen_(info.errorsFoundCount()) {
  if (kept_) running_ = this;
}

QvAuditMemo::~QvAuditMemo() {
  // A memo made while answers were not kept was never installed and must leave the running one
  // alone.
  if (running_ == this) running_ = outer_;
}

namespace {

constexpr std::size_t kFirstSlots = 256;

std::size_t hashOf(const void* id, const void* other, QvAuditFact fact) {
  std::uint64_t value = std::uint64_t(reinterpret_cast<std::uintptr_t>(id)) * 0x9E3779B97F4A7C15ull;
  value ^= std::uint64_t(reinterpret_cast<std::uintptr_t>(other)) * 0xC2B2AE3D27D4EB4Full;
  value ^= std::uint64_t(fact) * 0x165667B19E3779F9ull;
  return std::size_t(value ^ (value >> 29));
}

}  // namespace

// The table must have slots and a free one among them, or the search for a new key would have
// nowhere to end.
std::size_t QvAuditMemo::slotOf(const Key& key) const {
  const std::size_t mask = facts_.size() - 1;
  std::size_t slot = hashOf(key.id, key.other, key.fact) & mask;
  while (facts_[slot].id != nullptr && !(facts_[slot] == key)) slot = (slot + 1) & mask;
  return slot;
}

void QvAuditMemo::dropStale() {
  if (info_.errorsFoundCount() == errorsSeen_) return;
  forget();
}

void QvAuditMemo::forget() {
  // A large table is let go rather than cleared: a drawing with many findings pays for the
  // answers it keeps between them, not for the room once made.
  if (facts_.size() > kFirstSlots)
    std::vector<Key>().swap(facts_);
  else if (factCount_ != 0)
    std::fill(facts_.begin(), facts_.end(), Key());
  factCount_ = 0;
  lastKnown_.fill(Key());
  applications_.clear();
  errorsSeen_ = info_.errorsFoundCount();
}

bool QvAuditMemo::knows(QvAuditFact fact, QvDbObjectId id, QvDbObjectId other) {
  dropStale();
  // The count is tested before any search because the table may have no slots yet.
  if (factCount_ == 0 || id.isNull()) return false;
  const Key key{id.stub(), other.stub(), fact};
  Key& last = lastKnown_[std::size_t(fact)];
  if (last == key) return true;
  if (facts_[slotOf(key)].id == nullptr) return false;
  last = key;
  return true;
}

void QvAuditMemo::keep(QvAuditFact fact, QvDbObjectId id, QvDbObjectId other) {
  dropStale();
  if (id.isNull() || id.database() != &database_) return;
  // With 256 slots the 128th answer still fits and the 129th doubles the table; growing must come
  // before the slot is chosen.
  if (2 * (factCount_ + 1) > facts_.size()) grow();
  const Key key{id.stub(), other.stub(), fact};
  Key& slot = facts_[slotOf(key)];
  if (slot.id != nullptr) return;
  slot = key;
  ++factCount_;
}

void QvAuditMemo::grow() {
  std::vector<Key> kept(std::max(kFirstSlots, 2 * facts_.size()));
  // slotOf searches facts_, so the empty table must be in place before the old keys are put back.
  kept.swap(facts_);
  for (const Key& key : kept)
    if (key.id != nullptr) facts_[slotOf(key)] = key;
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
  // An id already kept under this name stays, as emplace does not overwrite.
  applications_.emplace(std::u16string(name.c_str(), std::size_t(name.length())), id);
}
