/*
 * Maps folded record names to classes: the keys stand in one shared buffer, and a linearly probed
 * table refers to them by offset. Entering, finding and rehashing all use the same probe, which
 * relies on a slot count that is a power of two and on at least half the slots staying free.
 * Lookups expect a key folded already, while entering folds the name itself.
 */
#include "kit/db/dxf/dxf_class_index.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "kit/db/dxf/dxf_record_names.h"
#include "kit/rx/dictionary_key_order.h"
#include "kit/rx/raise.h"

void QvDxfClassIndex::reserve(std::size_t count, std::size_t unitsEach) {
  units_.reserve(count * unitsEach);
  const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, 2 * count));
  if (wanted > slots_.size()) place(wanted);
}

// The keys are folded already: the dictionaries' hash of the units as they stand serves.
std::uint32_t QvDxfClassIndex::hashOf(std::u16string_view key) { return QvKeyLess::hash(key); }

std::size_t QvDxfClassIndex::slotOf(std::u16string_view key, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  // The mask wraps the probe: with 16 slots a hash of 31 starts at slot 15 and goes on at 0. Only
  // a free slot ends the search for an absent key.
  for (std::size_t at = std::size_t(hash) & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.cls == nullptr || keyOf(slot) == key) return at;
  }
}

void QvDxfClassIndex::place(std::size_t count) {
  std::vector<Slot> old(count);
  old.swap(slots_);
  for (const Slot& slot : old)
    if (slot.cls != nullptr) slots_[slotOf(keyOf(slot), hashOf(keyOf(slot)))] = slot;
}

void QvDxfClassIndex::assign(const QvString& recordName, QvRxClass* cls) {
  if (cls == nullptr) qvRaise(eQvInvalidInput);
  const auto length = std::size_t(std::max(recordName.length(), 0));
  const std::size_t at = units_.size();
  if (at + length > std::numeric_limits<std::uint32_t>::max()) qvRaise(eQvOutOfMemory);
  // Grows before the slot is looked up, since place would leave the reference below dangling; the
  // ninth key turns 16 slots into 32.
  if (2 * (used_ + 1) > slots_.size()) place(std::max<std::size_t>(16, 2 * slots_.size()));
  // The key is made where it stays; a key already entered takes it back.
  units_.resize(at + length);
  char16_t* const key = units_.data() + at;
  const char16_t* const name = recordName.c_str();
  for (std::size_t i = 0; i < length; ++i) key[i] = qvRecordNameKeyUnit(name[i]);
  Slot& slot = slots_[slotOf({key, length}, hashOf({key, length}))];
  if (slot.cls != nullptr) {
    units_.resize(at);
  } else {
    slot.at = std::uint32_t(at);
    slot.length = std::uint32_t(length);
    ++used_;
  }
  // Replacing a class leaves the slot's builtIn mark as it was.
  slot.cls = cls;
}

QvRxClass* QvDxfClassIndex::find(std::u16string_view key) const {
  // With no slots the mask would wrap to the largest value and the probe would read outside the
  // table.
  if (slots_.empty()) return nullptr;
  return slots_[slotOf(key, hashOf(key))].cls;
}

void QvDxfClassIndex::markBuiltIn() {
  for (Slot& slot : slots_)
    if (slot.cls != nullptr) slot.builtIn = true;
}

bool QvDxfClassIndex::isBuiltIn(std::u16string_view key) const {
  if (slots_.empty()) return false;
  const Slot& slot = slots_[slotOf(key, hashOf(key))];
  return slot.cls != nullptr && slot.builtIn;
}
