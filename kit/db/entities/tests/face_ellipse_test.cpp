// 3D faces and ellipses: the face's corners and hidden edges in every form, the ellipse's
// angles and parameters, the limits its setter takes, its file forms (none in R12), the
// repair of a normal not perpendicular to the major axis, the audit of degenerate ones and
// transforms that scale one axis.
#include <cmath>
#include <numbers>

#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/face.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {


// Builds a test face with a chosen set of hidden edges and compares two faces corner by corner.
// The ellipse tests make their own objects and, where a value is one the setter refuses, write it
// straight into the implementation object.
class FaceEllipseTest : public EntityTest {
 protected:
  // Bit i of the mask hides the edge with index i: 5 is binary 0101 and hides edges 0 and 2. The
  // corners do not lie in one plane (the first three give z = x / 2, the last has z = -2), so a
  // form that lost a z or rebuilt it from a plane would be noticed.
  QvDbFacePtr face(std::uint8_t hidden) {
    QvDbFacePtr made = make<QvDbFace>();
    const QvGePoint3d corners[4] = {{0, 0, 0}, {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, -2}};
    for (unsigned i = 0; i < 4; ++i) made->setVertexAt(i, corners[i]);
    for (unsigned i = 0; i < 4; ++i)
      if (hidden & (1u << i)) made->makeEdgeInvisibleAt(i);
    return made;
  }
  static void expectSameFace(const QvDbFace& a, const QvDbFace& b) {
    for (unsigned i = 0; i < 4; ++i) {
      // A tolerance of 0 asks for unchanged coordinates. The corners are values a double holds
      // exactly, so storing them costs no rounding.
      expectNear(a.vertexAt(i), b.vertexAt(i), 0);
      EXPECT_EQ(a.isEdgeVisibleAt(i), b.isEdgeVisibleAt(i));
    }
  }
};

TEST_F(FaceEllipseTest, FacesKeepCornersAndHiddenEdgesInEveryForm) {
  // The masks stand for no hidden edge, edges 0 and 2, and all four.
  for (std::uint8_t hidden : {0, 5, 15}) {
    SCOPED_TRACE(int(hidden));
    QvDbFacePtr source = face(hidden);
    for (int version : {kR14, kR2000, kR2010}) {
      expectSameFace(*source, *dwgCopy(*source, version));
      // The compact form of files, here over the copy filer's plain values.
      KindedCopyFiler filer(kQvFileFiler, version);
      ASSERT_EQ(source->writeDwgFields(&filer), 0u);
      // The same filer is written and then read, so it must go back to its start first.
      filer.seek(0, 0);
      QvDbFacePtr copy = make<QvDbFace>();
      ASSERT_EQ(copy->readDwgFields(&filer), 0u);
      expectSameFace(*source, *copy);
    }
    expectSameFace(*source, *dxfRead<QvDbFace>(dxfItems(*source)));
    expectSameFace(*source, *dxfRead<QvDbFace>(dxfItems(*source, kR12Dxf, true), true, kR12Dxf));
  }
  // AC1004: 2D corners and no flags.
  const std::vector<RecordedItem> flat = dxfItems(*face(5), kR12FlatDxf, true);
  // The face has hidden edges and a last corner at z = -2, so neither code can be missing merely
  // because its value was zero.
  EXPECT_EQ(itemOf(flat, 70), nullptr);
  EXPECT_EQ(itemOf(flat, 33), nullptr);
}

TEST_F(FaceEllipseTest, FaceEdgeIndexesAboveThreeAreRefusedAndHighFlagBitsKept) {
  QvDbFacePtr made = face(0);
  // 4 is the first index past the corners 0 to 3. The refusal comes as a thrown code, and corner 3
  // must still hold its old position afterwards.
  EXPECT_EQ(qvCodeThrownBy([&] { made->setVertexAt(4, {9, 9, 9}); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { made->makeEdgeInvisibleAt(4); }), 28u);
  expectNear(made->vertexAt(3), {0, 1, -2});
  // R12 without 33 keeps corner 3's z; 70 keeps its low 8 bits.
  QvDbFacePtr read = dxfRead<QvDbFace>(r12Items({{13, 1}, {23, 1}}), true, kR12Dxf);
  EXPECT_EQ(read->vertexAt(3).z, 0.0);
  std::vector<RecordedItem> items = dxfItems(*face(0));
  RecordedItem flags;
  flags.code = 70;
  // 0x113 loses its bit 0x100 and becomes 0x13, binary 0001 0011: edges 0 and 1 are hidden, edge 2
  // stays visible, and bit 4, which belongs to no edge, is kept.
  flags.integer = 0x113;
  items.push_back(flags);
  QvDbFacePtr high = dxfRead<QvDbFace>(items);
  EXPECT_EQ(high->faceImpl()->invisibleEdges, 0x13);
  EXPECT_FALSE(high->isEdgeVisibleAt(0));
  EXPECT_TRUE(high->isEdgeVisibleAt(2));
}

TEST_F(FaceEllipseTest, EllipseAnglesMapToParametersAndBack) {
  struct Case {
    double ratio, angle, parameter;
  };
  // The parameter t follows from the angle by tan t = tan(angle) / ratio. At 45 degrees with ratio
  // 0.5 that is atan(1 / 0.5) = atan 2, about 1.107. On an axis the two agree, but 3 pi / 2 must
  // also keep its place in the full turn, which a bare arctangent would lose. With ratio 1 the
  // curve is a circle and angle and parameter are equal.
  const Case cases[] = {
      {0.5, kPi / 4, std::atan(2.0)},
      {0.5, 3 * kPi / 2, 3 * kPi / 2},
      {1.0, 1.0, 1.0},
      {0.25, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    QvDbEllipsePtr made = make<QvDbEllipse>();
    // The end angle only has to differ from the start, because the setter refuses an ellipse whose
    // two angles are equal.
    made->set({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, c.ratio, c.angle, c.angle + 1.0);
    double parameter = 0;
    made->startParameter(parameter);
    EXPECT_NEAR(parameter, c.parameter, 1e-12);
    EXPECT_NEAR(made->startAngle(), c.angle, 1e-12);
  }
}

TEST_F(FaceEllipseTest, EllipseSetterTakesItsLimitsAndRefusesTheRest) {
  struct Case {
    double ratio, start, end;
    QvGeVector3d major;
    QvResultCode thrown;
  };
  // The ratio may exceed 1 by 1e-10 but not by 2e-10, and 1e-6 is still accepted. Refused with
  // code 5 are equal start and end angles, a major axis (1, 0, 1) that is not perpendicular to the
  // normal (0, 0, 1), a zero major axis and a ratio that is no number. The last needs care: NaN
  // compares false with everything, so a test for "too small or too large" alone would let it
  // pass. A code of 0 means nothing was thrown.
  const Case cases[] = {
      {1.0000000001, 0, kTwoPi, {1, 0, 0}, 0}, {1.0000000002, 0, kTwoPi, {1, 0, 0}, 5},
      {1e-6, 0, kTwoPi, {1, 0, 0}, 0},         {0.5, 1, 1, {1, 0, 0}, 5},
      {0.5, 0, 1, {1, 0, 1}, 5},               {0.5, 0, 1, {0, 0, 0}, 5},
      {std::nan(""), 0, 1, {1, 0, 0}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    QvDbEllipsePtr made = make<QvDbEllipse>();
    EXPECT_EQ(qvCodeThrownBy([&] { made->set({0, 0, 0}, {0, 0, 1}, c.major, c.ratio, c.start, c.end); }), c.thrown);
  }
  QvDbEllipsePtr full = make<QvDbEllipse>();
  full->set({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0.5, 0, kTwoPi);
  EXPECT_TRUE(full->isClosedCurve());
  double area = 0;
  full->area(area);
  // The area is pi times both radii, here pi x 1 x 0.5.
  EXPECT_NEAR(area, kPi * 0.5, 1e-12);
}

TEST_F(FaceEllipseTest, EllipsesKeepTheirStoredValuesInDwgAndDxfAndSkipR12) {
  QvDbEllipsePtr source = make<QvDbEllipse>();
  // The normal (0, 1, 1) is not of unit length, but it is perpendicular to the major axis, so the
  // setter accepts it.
  source->set({1, 2, 3}, {0, 1, 1}, {3, 0, 0}, 0.3, 0.5, 2.5);
  const QvDbEllipseImpl& a = *source->ellipseImpl();
  std::vector<QvDbEllipsePtr> copies = {dwgCopy(*source, kR14), dwgCopy(*source, kR2010),
                                        dxfRead<QvDbEllipse>(dxfItems(*source))};
  for (const QvDbEllipsePtr& copy : copies) {
    const QvDbEllipseImpl& b = *copy->ellipseImpl();
    expectNear(b.center, a.center, 0);
    EXPECT_EQ(b.majorAxis.x, a.majorAxis.x);
    // The normal is the one value compared within a tolerance; the numbers around it must come
    // back exactly.
    EXPECT_TRUE(b.normal.equalsWithin(a.normal));
    EXPECT_EQ(b.radiusRatio, a.radiusRatio);
    EXPECT_EQ(b.startParameter, a.startParameter);
    EXPECT_EQ(b.endParameter, a.endParameter);
  }
  // Comparing whole vectors fixes the order of the codes as well: center, major axis, normal,
  // ratio, then the start and end parameters.
  EXPECT_EQ(ownCodes(dxfItems(*source)), (std::vector<int>{10, 11, 210, 40, 41, 42}));
  EXPECT_EQ(itemOf(dxfItems(*source, kR12Dxf), 40), nullptr);
}

TEST_F(FaceEllipseTest, AFileNormalAlongTheMajorAxisIsMadePerpendicularWithAReport) {
  QvDbEllipsePtr source = make<QvDbEllipse>();
  source->set({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 0.5);
  // The setter would refuse this normal, so it is written past it. Taking away the part along the
  // major axis (1, 0, 0) leaves (0, 0, 0.707107), which at unit length is the (0, 0, 1) expected
  // after reading.
  source->ellipseImpl()->normal = QvGeVector3d(1, 0, 1) / std::sqrt(2.0);
  EntityAuditLog log;
  QvDbEllipsePtr copy = dwgCopy(*source, kR2000, &log);
  EXPECT_TRUE(copy->normal().equalsWithin({0, 0, 1}));
  ASSERT_EQ(log.lines.size(), 1u);
  // A search that may only match at position 0 is a prefix test, so the rest of the message stays
  // free to change.
  EXPECT_EQ(log.lines[0].rfind("Normal direction (0.707107 0 0.707107) -> Adjusted", 0), 0u) << log.lines[0];
  // A zero major axis cannot be read.
  source->ellipseImpl()->majorAxis = QvGeVector3d(0, 0, 0);
  VersionedCopyFiler filer(kR2000);
  source->writeDwgFields(&filer);
  filer.seek(0, 0);
  QvDbEllipsePtr bad = make<QvDbEllipse>();
  // With no major axis there is no direction to make the normal perpendicular to, so reading
  // throws instead of adjusting and reporting.
  EXPECT_EQ(qvCodeThrownBy([&] { bad->readDwgFields(&filer); }), 5u);
}

TEST_F(FaceEllipseTest, AuditReportsDegenerateEllipses) {
  struct Case {
    double major, ratio, start, end;
    const char* line;
  };
  // Each row spoils one value and leaves the others valid: a major axis of length 0, a ratio above
  // 1, a start equal to the end. The comparison with a one-line vector therefore also shows that
  // no second complaint is made.
  const Case cases[] = {
      {0, 0.5, 0, 1, "MajorRadius - 0 -> Removed"},
      {1, 2.0, 0, 1, "Ratio 2.000000 -> Removed"},
      {1, 0.5, 1, 1, "Start angle (1.000000) and end angle are equal (degenerate geometry) -> Removed"},
  };
  for (const Case& c : cases) {
    QvDbEllipsePtr made = make<QvDbEllipse>();
    QvDbEllipseImpl& impl = *made->ellipseImpl();
    impl.majorAxis = QvGeVector3d(c.major, 0, 0);
    impl.radiusRatio = c.ratio;
    impl.startParameter = c.start;
    impl.endParameter = c.end;
    EntityAuditLog log;
    made->audit(&log);
    EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
  }
}

TEST_F(FaceEllipseTest, ScalingOneAxisKeepsOrSwapsTheMajorAxis) {
  struct Case {
    double ratio;
    QvGeVector3d major;  // after scaling x by 2 a full ellipse with major axis (0, 1, 0)
    double newRatio;
  };
  // Scaling x by 2 stretches the minor radius and leaves the major radius at 1. Ratio 0.4 gives a
  // minor radius of 0.8, still the smaller, so the axis stays and the ratio becomes 0.8. Ratio 0.8
  // gives 1.6, now the larger, so the axes trade places and the ratio becomes 1 / 1.6 = 0.625.
  const Case cases[] = {{0.4, {0, 1, 0}, 0.8}, {0.8, {1.6, 0, 0}, 1 / 1.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    QvDbEllipsePtr made = make<QvDbEllipse>();
    made->set({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, c.ratio);
    ASSERT_EQ(made->applyTransform(QvGeTransform3d::scaling(2, 1, 1)), 0u);
    // Parallel allows either sign, since a swapped axis may point either way; the length is
    // checked on its own.
    EXPECT_TRUE(made->majorAxis().isParallelWith(c.major));
    EXPECT_NEAR(made->majorAxis().length(), c.major.length(), 1e-12);
    EXPECT_NEAR(made->radiusRatio(), c.newRatio, 1e-12);
    EXPECT_TRUE(made->isClosedCurve());
  }
  QvDbEllipsePtr flat = make<QvDbEllipse>();
  flat->set({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 0.5);
  // Scaling x and y to 0 flattens the ellipse to a point. That is reported by throwing, although a
  // successful transform returns its code.
  EXPECT_EQ(qvCodeThrownBy([&] { flat->applyTransform(QvGeTransform3d::scaling(0, 0, 1)); }), 5u);
}

}  // namespace
