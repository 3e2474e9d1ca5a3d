#include "toolkit/dwg/detail/lineweight.h"

namespace {
constexpr int16_t kWeights[32] = {0,   5,   9,   13,  15,  18,  20,  25,  30,  35,  40,
                                  50,  53,  60,  70,  80,  90,  100, 106, 120, 140, 158,
                                  200, 211, 0,   0,   0,   0,   -1,  -1,  -2,  -3};
}

int16_t hctLineweightFromIndex(int32_t index) {
  return index >= 0 && index < 32 ? kWeights[index] : 0;
}
