#include "toolkit/core/errors.h"

#include <iterator>

const char* const hctErrorOpenings[10] = {
    "Can't allocate ", "Error loading ", "Error deleting ", "Error freeing ",
    "Error allocating ", "Can't resolve ", "Can't ", "Error in ", "Error ", "Attempt to ",
};

namespace {

// Indexes into hctErrorOpenings, as HCT_ERROR_CODES spells them.
constexpr int8_t kOpeningPlain = -1;
constexpr int8_t kOpeningCantAllocate = 0;
constexpr int8_t kOpeningLoading = 1;
constexpr int8_t kOpeningDeleting = 2;
constexpr int8_t kOpeningFreeing = 3;
constexpr int8_t kOpeningAllocating = 4;
constexpr int8_t kOpeningCantResolve = 5;
constexpr int8_t kOpeningCant = 6;
constexpr int8_t kOpeningIn = 7;
constexpr int8_t kOpeningError = 8;
constexpr int8_t kOpeningAttempt = 9;

// The list must give every code from 0 to 309 once, in order.
#define HCT_ERROR_NUMBER(name, number, kind, opening, text) number,
constexpr int32_t kNumbers[] = {HCT_ERROR_CODES(HCT_ERROR_NUMBER)};
#undef HCT_ERROR_NUMBER

constexpr bool numbersRunInOrder() {
  for (int32_t at = 0; at < static_cast<int32_t>(std::size(kNumbers)); ++at)
    if (kNumbers[at] != at) return false;
  return std::size(kNumbers) == kHctErrorCodeCount;
}
static_assert(numbersRunInOrder(), "HCT_ERROR_CODES lists the codes 0 to 309 in order, each once");

int32_t inRange(int32_t code) { return code < 0 || code >= kHctErrorCodeCount ? kHctErrOutOfRange : code; }

}  // namespace

#define HCT_ERROR_ENTRY(name, number, kind, opening, text) {kOpening##opening, text, HctErrorKind::k##kind},
const HctErrorEntry hctErrorMessages[kHctErrorCodeCount] = {HCT_ERROR_CODES(HCT_ERROR_ENTRY)};
#undef HCT_ERROR_ENTRY

std::string hctErrorText(int32_t code) {
  const HctErrorEntry& entry = hctErrorMessages[inRange(code)];
  std::string text = entry.opening >= 0 ? hctErrorOpenings[entry.opening] : "";
  return text + entry.text;
}

HctErrorKind hctErrorKind(int32_t code) { return hctErrorMessages[inRange(code)].kind; }
