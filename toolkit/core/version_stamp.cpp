/*
 * Searches a byte buffer for a version stamp at any position, turns it into a version index, and
 * notes in the shared context whether that stamp was AC1013.
 */
#include "toolkit/core/detail/version_stamp.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "toolkit/core/context.h"

namespace {

// Stamps in search order; each one's position is its version index.
constexpr std::array<const char*, 8> kStamps = {"AC1002", "AC1003", "AC1004", "AC1006",
                                                "AC1009", "AC1012", "AC1014", "AC1015"};
// AC1013 shares index 6 with AC1014, so ac1013Seen is what tells the two apart.
constexpr int kAC1013Index = 6;
constexpr int kAC1500Index = 7;

void setAC1013Seen(int32_t seen) {
  if (HctContext* context = hctContext(); context != nullptr) context->ac1013Seen = seen;
}

}  // namespace

int hctFindInBuffer(const uint8_t* buffer, size_t length, const char* text) {
  if (buffer == nullptr || text == nullptr) return 0;
  const size_t n = std::strlen(text);
  if (n == 0 || n > length) return 0;
  const auto* pattern = reinterpret_cast<const uint8_t*>(text);
  return std::search(buffer, buffer + length, pattern, pattern + n) != buffer + length ? 1 : 0;
}

int hctFindVersionStamp(const uint8_t* buffer, size_t length) {
  setAC1013Seen(0);
  // Table order decides, not place in the buffer: with AC1015 first and AC1009 after it, the
  // result is 4.
  for (size_t i = 0; i < kStamps.size(); ++i)
    if (hctFindInBuffer(buffer, length, kStamps[i])) return static_cast<int>(i);
  if (hctFindInBuffer(buffer, length, "AC1013")) {
    setAC1013Seen(1);
    return kAC1013Index;
  }
  if (hctFindInBuffer(buffer, length, "AC1500")) return kAC1500Index;
  return -1;
}
