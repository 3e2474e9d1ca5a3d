// Walks over the chains of an ACIS model's records. A chain of a damaged model can come back to
// a record it met: the walk then fails with code 6 instead of running for ever.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_set>

#include "kit/modeler/acis/acis_error.h"

namespace ACIS {

// The records a walk met: a short walk's are searched in a list held in place, a longer
// walk's through a hash set holding them all.
template <class T>
class MetRecords {
 public:
  // True the first time the record comes, when it is taken in.
  bool firstMeeting(const T* record) {
    if (count_ < kHeld) {
      if (std::find(held_, held_ + count_, record) != held_ + count_) return false;
      held_[count_++] = record;
      return true;
    }
    if (count_ == kHeld) {
      spilled_.insert(held_, held_ + kHeld);
      ++count_;
    }
    return spilled_.insert(record).second;
  }

 private:
  static constexpr std::size_t kHeld = 16;
  const T* held_[kHeld];
  std::size_t count_ = 0;
  std::unordered_set<const T*> spilled_;
};

// Calls visit for each record of a chain linked by next, from first until null.
template <class T, class Next, class Visit>
void walkChain(T* first, Next next, Visit visit) {
  MetRecords<T> met;
  for (T* at = first; at != nullptr; at = next(*at)) {
    if (!met.firstMeeting(at)) raise(ErrorCode::kBadData);
    visit(*at);
  }
}

// The same for a ring, which ends when it comes back to first or at a record that is its own
// next (the free end of an open wire's coedges): only another record met again is damage.
template <class T, class Next, class Visit>
void walkRing(T* first, Next next, Visit visit) {
  MetRecords<T> met;
  for (T* at = first; at != nullptr;) {
    if (!met.firstMeeting(at)) {
      if (at == first) return;
      raise(ErrorCode::kBadData);
    }
    visit(*at);
    T* following = next(*at);
    if (following == at) return;
    at = following;
  }
}

}  // namespace ACIS
