// Walks over the chains of an ACIS model's records. A chain of a damaged model can come back to
// a record it met: the walk then fails with code 6 instead of running for ever.
#pragma once

#include "common/walks/met_items.h"
#include "kit/modeler/acis/acis_error.h"

namespace ACIS {

// Calls visit for each record of a chain linked by next, from first until null.
template <class T, class Next, class Visit>
void walkChain(T* first, Next next, Visit visit) {
  MetItems<T> met;
  for (T* at = first; at != nullptr; at = next(*at)) {
    if (!met.firstMeeting(at)) raise(ErrorCode::kBadData);
    visit(*at);
  }
}

// The same for a ring, which ends when it comes back to first or at a record that is its own
// next (the free end of an open wire's coedges): only another record met again is damage.
template <class T, class Next, class Visit>
void walkRing(T* first, Next next, Visit visit) {
  MetItems<T> met;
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
