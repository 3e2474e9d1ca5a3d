// What a reader or writer works out once per class and asks again for every record of it:
// answers kept by class, found by a hash of the class's address in a slot or two (open
// addressing, doubled when half full), without the division of a node map's bucket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class QvRxClass;

template <class Answer>
class QvDwgClassAnswers {
 public:
  // The answer kept for cls; null when there is none.
  const Answer* find(const QvRxClass* cls) const {
    if (slots_.empty() || cls == nullptr) return nullptr;
    for (std::size_t slot = slotOf(cls); slots_[slot].first != nullptr; slot = (slot + 1) & (slots_.size() - 1))
      if (slots_[slot].first == cls) return &slots_[slot].second;
    return nullptr;
  }
  // Keeps answer for cls (not null, not kept yet) and returns it.
  Answer keep(const QvRxClass* cls, const Answer& answer) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    place(cls, answer);
    ++count_;
    return answer;
  }
  void clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  static constexpr std::size_t kFirstSlots = 64;

  std::size_t slotOf(const QvRxClass* cls) const {
    const std::uint64_t mixed = (std::uint64_t(reinterpret_cast<std::uintptr_t>(cls)) >> 4) * 0x9E3779B97F4A7C15ull;
    return std::size_t(mixed >> 32) & (slots_.size() - 1);
  }
  void place(const QvRxClass* cls, const Answer& answer) {
    std::size_t slot = slotOf(cls);
    while (slots_[slot].first != nullptr) slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = {cls, answer};
  }
  void grow() {
    std::vector<std::pair<const QvRxClass*, Answer>> old(slots_.empty() ? kFirstSlots : 2 * slots_.size());
    old.swap(slots_);
    for (const auto& [cls, answer] : old)
      if (cls != nullptr) place(cls, answer);
  }

  std::vector<std::pair<const QvRxClass*, Answer>> slots_;
  std::size_t count_ = 0;
};
