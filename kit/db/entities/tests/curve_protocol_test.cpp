// The curve protocol extension: a curve forwards its eleven extension operations to the one its
// class answers, and answers 3 while none is attached.
#include <string>
#include <vector>

#include "kit/db/entities/curve.h"
#include "kit/db/entities/ray.h"
#include "kit/db/entities/tests/entity_test_support.h"

namespace {

// Logs which operation was asked for which curve; each answers its own number.
class LoggingCurvePE : public QvDbCurvePE {
 public:
  // The extra object argument is ignored throughout; what matters is which override was reached
  // and with which curve.
  QvResultCode operation1(QvDbCurve* c, QvRxObject*) override { return note(1, c); }
  QvResultCode operation2(QvDbCurve* c, QvRxObject*) override { return note(2, c); }
  QvResultCode operation3(QvDbCurve* c, QvRxObject*) override { return note(3, c); }
  QvResultCode operation4(QvDbCurve* c, QvRxObject*) override { return note(4, c); }
  QvResultCode operation5(QvDbCurve* c, QvRxObject*) override { return note(5, c); }
  QvResultCode splitAtParameters(QvDbCurve* c, const QvArray<double>& parameters,
                                 QvArray<QvRxObjectPtr>& pieces) override {
    // One piece is added per parameter, so the caller can tell from the length that both its
    // arrays arrived: two parameters give two pieces.
    for (QvArray<double>::size_type i = 0; i < parameters.length(); ++i) pieces.append(QvRxObjectPtr(c));
    return note(6, c);
  }
  QvResultCode operation7(QvDbCurve* c, QvRxObject*) override { return note(7, c); }
  QvResultCode operation8(QvDbCurve* c, QvRxObject*) override { return note(8, c); }
  QvResultCode operation9(QvDbCurve* c, QvRxObject*) override { return note(9, c); }
  QvResultCode operation10(QvDbCurve* c, QvRxObject*) override { return note(10, c); }
  QvResultCode operation11(QvDbCurve* c, QvRxObject*) override { return note(11, c); }

  // Calls are kept in the order they were made, each with the curve it was asked for.
  std::vector<std::pair<int, QvDbCurve*>> asked;

 private:
  // Answers start at 101, well clear of the 3 that a curve gives without an extension, so a
  // forwarded call cannot be mistaken for an unanswered one.
  QvResultCode note(int operation, QvDbCurve* curve) {
    asked.emplace_back(operation, curve);
    return QvResultCode(100 + operation);
  }
};

class CurveProtocolTest : public EntityTest {};

TEST_F(CurveProtocolTest, ForwardedOperationsReachTheirExtensionOperationOrAnswerThree) {
  QvSmartPtr<QvDbRay> ray = make<QvDbRay>();
  using Forwarded = QvResultCode (QvDbCurve::*)(QvRxObject*);
  // The number in a method's name is not the number of the extension operation it reaches:
  // curvePeOperation1 goes to operation 9. Number 6 has no row because splitAtParameters has its
  // own signature and is called separately.
  const std::pair<Forwarded, int> rows[] = {
      {&QvDbCurve::curvePeOperation2c, 1}, {&QvDbCurve::curvePeOperation3b, 2}, {&QvDbCurve::curvePeOperation3c, 3},
      {&QvDbCurve::curvePeOperation4b, 4}, {&QvDbCurve::curvePeOperation2d, 5}, {&QvDbCurve::curvePeOperation2, 7},
      {&QvDbCurve::curvePeOperation2b, 8}, {&QvDbCurve::curvePeOperation1, 9}, {&QvDbCurve::curvePeOperation4, 10},
      {&QvDbCurve::curvePeOperation3, 11},
  };
  QvArray<double> parameters;
  parameters.append(0.5);
  parameters.append(1.5);
  QvArray<QvRxObjectPtr> pieces;
  // This pass must run before anything is attached, since it records the answer of a bare curve.
  for (const auto& [operation, number] : rows) EXPECT_EQ(((*ray).*operation)(nullptr), 3u) << number;
  EXPECT_EQ(ray->splitAtParameters(parameters, pieces), 3u);
  // The array must still be empty here, so that the length of 2 checked later comes from the
  // extension alone.
  EXPECT_EQ(pieces.length(), 0u);
  EXPECT_FALSE(qvQueryCurvePE(ray.get()));
  EXPECT_FALSE(qvQueryCurvePE(nullptr));

  QvStaticRxObject<LoggingCurvePE> extension;
  // The extension is attached to the base curve class while the calls are made on a ray, so this
  // also shows that a derived class finds what its base carries.
  QvDbCurve::staticClass()->attachProtocolExtension(QvDbCurvePE::staticClass(), &extension);
  for (const auto& [operation, number] : rows) EXPECT_EQ(((*ray).*operation)(nullptr), QvResultCode(100 + number));
  EXPECT_EQ(ray->splitAtParameters(parameters, pieces), 106u);
  EXPECT_EQ(pieces.length(), 2u);
  // The extension is a local object, while the class description it is attached to outlives the
  // test. Detaching comes before the ASSERT below because a failed ASSERT returns at once and
  // would leave the class pointing at a dead object.
  QvDbCurve::staticClass()->detachProtocolExtension(QvDbCurvePE::staticClass());
  // Ten rows and one split make eleven calls; the refused calls made before attaching left no
  // entry.
  ASSERT_EQ(extension.asked.size(), 11u);
  for (const auto& [number, curve] : extension.asked) EXPECT_EQ(curve, ray.get()) << number;
  EXPECT_EQ(ray->curvePeOperation1(nullptr), 3u);
}

// A curve that answers only distances (the parameter is the distance, none below 0) and points
// (on the x axis): everything else is the base's.
class DistanceOnlyCurve : public QvDbCurve {
 public:
  DistanceOnlyCurve() : QvDbCurve(new QvDbCurveImpl) {}
  // A refusal leaves the parameter unwritten, giving the base's chain a first step that can fail.
  QvResultCode parameterAtDistance(double distance, double& parameter) const override {
    if (distance < 0) return eQvInvalidInput;
    parameter = distance;
    return eQvOk;
  }
  QvResultCode pointAtParameter(double parameter, QvGePoint3d& point) const override {
    point = QvGePoint3d(parameter, 0, 0);
    return eQvOk;
  }
};

TEST_F(CurveProtocolTest, TheBaseChainsThroughTheParameterAndAnswersThreeForWhatOnlyACurveKnows) {
  QvStaticRxObject<DistanceOnlyCurve> curve;
  EXPECT_TRUE(curve.isClosedCurve()) << "no end points: (0, 0, 0) twice";
  EXPECT_FALSE(curve.isPeriodicCurve());
  QvGePoint3d point(7, 7, 7);
  // The base turns the distance into a parameter and then the parameter into a point. At -1 the
  // first step refuses, its code is passed on, and the point keeps its 7s; at 2.5 both steps
  // succeed and x is 2.5.
  EXPECT_EQ(curve.pointAtDistance(-1, point), eQvInvalidInput) << "the first step's refusal";
  EXPECT_EQ(point, QvGePoint3d(7, 7, 7));
  EXPECT_EQ(curve.pointAtDistance(2.5, point), eQvOk);
  EXPECT_EQ(point, QvGePoint3d(2.5, 0, 0));
  // The 9 here and the (1, 2, 3) below are markers: they are compared again after the unanswered
  // calls to show that outputs stay untouched.
  double value = 9;
  EXPECT_EQ(curve.distanceAtPoint(point, value), eQvNotImplementedYet);
  EXPECT_EQ(curve.area(value), eQvNotImplementedYet);
  QvGeVector3d derivative(1, 2, 3);
  EXPECT_EQ(curve.secondDerivativeAtParameter(0, derivative), eQvNotImplementedYet);
  EXPECT_EQ(curve.firstDerivativeAtPoint(point, derivative), eQvNotImplementedYet);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(derivative, QvGeVector3d(1, 2, 3));
  // The reversal is checked through a distance: 1 still gives x = 1, measured from the same start.
  curve.reverseDirection();
  EXPECT_EQ(curve.pointAtDistance(1, point), eQvOk);
  EXPECT_EQ(point, QvGePoint3d(1, 0, 0)) << "reversing changes nothing in the base";
}

}  // namespace
