// The items a walk over linked records has met, so that a chain or a ring that comes back to an
// item (a ring closing, or damaged links looping) is told: a short walk's items are searched in
// a list held in place, a longer walk's through a hash set holding them all.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_set>

template <class T>
class MetItems {
 public:
  // True the first time item comes, when it is taken in.
  bool firstMeeting(const T* item) {
    if (count_ < kHeld) {
      if (std::find(held_, held_ + count_, item) != held_ + count_) return false;
      held_[count_++] = item;
      return true;
    }
    if (count_ == kHeld) {
      spilled_.insert(held_, held_ + kHeld);
      ++count_;
    }
    return spilled_.insert(item).second;
  }

 private:
  static constexpr std::size_t kHeld = 16;
  const T* held_[kHeld];
  std::size_t count_ = 0;
  std::unordered_set<const T*> spilled_;
};
