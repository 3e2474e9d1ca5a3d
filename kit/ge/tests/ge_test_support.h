// Helpers of the geometry tests: comparisons of points and vectors, and a geometry error
// hook that records the codes and returns, installed for as long as it lives.
#pragma once

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "kit/ge/geometry_error.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"

inline constexpr double kPi = std::numbers::pi;

inline void expectVector(const QvGeVector3d& actual, const QvGeVector3d& expected,
                         double within = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, within);
  EXPECT_NEAR(actual.y, expected.y, within);
  EXPECT_NEAR(actual.z, expected.z, within);
}

inline void expectPoint(const QvGePoint3d& actual, const QvGePoint3d& expected,
                        double within = 1e-12) {
  expectVector(actual.asVector(), expected.asVector(), within);
}

inline void expectPoint2d(const QvGePoint2d& actual, const QvGePoint2d& expected,
                          double within = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, within);
  EXPECT_NEAR(actual.y, expected.y, within);
}

// The kind name a call's not-implemented report gives ("" when it reports nothing of the kind).
template <typename Call>
std::u16string notImplementedKindOf(Call call) {
  try {
    call();
  } catch (const QvError_GeNotImplemted& error) {
    const QvString text = error.description();
    const std::u16string full(text.c_str(), std::size_t(text.length()));
    return full.substr(full.rfind(u' ') + 1);
  }
  return u"";
}

class QvGeRecordingHook {
 public:
  QvGeRecordingHook() : previous_(qvGeSetErrorHandler(&record)) { codes().clear(); }
  ~QvGeRecordingHook() { qvGeSetErrorHandler(previous_); }
  QvGeRecordingHook(const QvGeRecordingHook&) = delete;
  QvGeRecordingHook& operator=(const QvGeRecordingHook&) = delete;

  // The codes reported since the hook was installed, in order.
  static std::vector<QvResultCode>& codes() {
    static std::vector<QvResultCode> reported;
    return reported;
  }

 private:
  static void record(QvResultCode code) { codes().push_back(code); }
  QvGeErrorHook previous_;
};
