// The count of references to a shared record (a string's buffer, a counted object): dropping
// one answers whether it was the last, the record then the caller's to free. A count of 1
// seen means the caller holds the only reference, and no one else can take another meanwhile
// (that needs a reference), so the last one goes without the locked decrement the others take.
#pragma once

#include <atomic>
#include <cstdint>

inline bool qvDropSharedReference(std::atomic<std::int32_t>& count) {
  return count.load(std::memory_order_acquire) == 1 || count.fetch_sub(1, std::memory_order_acq_rel) == 1;
}
