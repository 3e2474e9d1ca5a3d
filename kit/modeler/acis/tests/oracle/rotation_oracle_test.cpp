// Rotation spline surfaces checked against Open CASCADE's surface of revolution of the same
// rational profile about the same axis: every point of the kit's rational surface lies on the
// true surface at the angle it turns the profile point through, and its angle knots are the
// angles themselves.
#include <gtest/gtest.h>

#include <Geom_BSplineCurve.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax1.hxx>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/rx/memory_stream.h"

namespace {

using namespace ACIS;

// Four control points with their weights, held once so that the model text and the Open CASCADE
// curve are built from the same numbers. The points are plain coordinates, not multiplied by their
// weights.
struct Profile {
  QvGePoint3d points[4];
  double weights[4];
};

// A SAT 400 model of one rotation surface of the rational cubic Bezier profile over 0..1.
std::string rotationModel(const Profile& profile, const QvGePoint3d& root, const QvGeVector3d& axis,
                          const std::string& angles) {
  std::ostringstream text;
  // Seventeen significant digits let a double survive the trip through text. The stream's default
  // of six would introduce errors far above the 1e-9 tolerance used below.
  text.precision(17);
  text << "400 0 1 0 \n4 seed 12 ACIS 4.00 NT 3 now \n1 1e-06 1e-10 \n";
  // The curve is degree 3 with two knots, 0 and 1, each written with multiplicity 3. Open CASCADE
  // wants 4 for the same clamped ends, so the two builders differ here on purpose.
  text << "spline-surface $-1 forward { rotsur intcurve forward { exactcur nurbs 3 open 2 0 3 1 3";
  for (int i = 0; i < 4; ++i) {
    text << ' ' << profile.points[i].x << ' ' << profile.points[i].y << ' ' << profile.points[i].z << ' '
         << profile.weights[i];
  }
  text << " 0 null_surface null_surface nullbs nullbs I I 0 0 0 I I } I I " << root.x << ' ' << root.y << ' '
       << root.z << ' ' << axis.x << ' ' << axis.y << ' ' << axis.z << " I I " << angles
       << " 0 0 0 0 0 0 } I I I I #\nEnd-of-ACIS-data\n";
  return text.str();
}

Handle(Geom_BSplineCurve) occtProfile(const Profile& profile) {
  TColgp_Array1OfPnt poles(1, 4);
  TColStd_Array1OfReal weights(1, 4), knots(1, 2);
  TColStd_Array1OfInteger multiplicities(1, 2);
  // Open CASCADE arrays here run from 1 to 4, hence the shift by one.
  for (int i = 0; i < 4; ++i) {
    poles.SetValue(i + 1, gp_Pnt(profile.points[i].x, profile.points[i].y, profile.points[i].z));
    weights.SetValue(i + 1, profile.weights[i]);
  }
  knots.SetValue(1, 0.0), knots.SetValue(2, 1.0);
  multiplicities.SetValue(1, 4), multiplicities.SetValue(2, 4);
  return new Geom_BSplineCurve(poles, weights, knots, multiplicities, 3);
}

TEST(AcisRotationOracleTest, RotationSurfacesLieOnTheTrueSurfaceOfRevolution) {
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> coordinate(-5.0, 5.0), weight(0.5, 2.0), unit(-1.0, 1.0);
  // The text goes into the model, while the numbers drive the sampling; each pair must describe
  // the same range. "I I" gives no bounds and is sampled as a full turn.
  struct Sweep {
    const char* angles;  // the v range as written
    double from, to;
  };
  const Sweep sweeps[] = {{"I I", 0.0, 2.0 * std::numbers::pi}, {"F 0.5 F 2", 0.5, 2.0}, {"F -1 F 3.5", -1.0, 3.5}};
  int checked = 0;
  for (int round = 0; round < 20; ++round) {
    Profile profile;
    for (int i = 0; i < 4; ++i) {
      profile.points[i] = QvGePoint3d(coordinate(random), coordinate(random), coordinate(random));
      profile.weights[i] = weight(random);
    }
    const QvGePoint3d root(coordinate(random), coordinate(random), coordinate(random));
    // The z component stays between 1 and 3, so the axis can't be zero and always has a direction.
    // It goes into the model at its full length; only the comparison uses the unit vector.
    const QvGeVector3d axis(unit(random), unit(random), unit(random) + 2.0);
    const Sweep& sweep = sweeps[round % 3];
    File file;
    QvMemoryStreamPtr stream = QvMemoryStream::newStream();
    const std::string text = rotationModel(profile, root, axis, sweep.angles);
    stream->putBytes(text.data(), std::uint32_t(text.size()));
    // Writing leaves the stream at its end, so it must go back to the start before the file reads
    // it.
    stream->rewind();
    ASSERT_TRUE(file.readFromStream(stream.get(), nullptr, true, false)) << round;
    const SplineDef* spline = nullptr;
    for (std::size_t i = 0; i < file.size() && spline == nullptr; ++i) {
      // The definition belongs to a record in the file, so the file has to outlive this pointer.
      if (auto* record = dynamic_cast<Spline*>(file.entityAt(std::int64_t(i)))) spline = &record->definition();
    }
    ASSERT_NE(spline, nullptr);
    const std::unique_ptr<QvGeSurface> kit = spline->createKitSurface();
    ASSERT_NE(kit, nullptr) << round;
    const Handle(Geom_BSplineCurve) curve = occtProfile(profile);
    const QvGeVector3d a = axis.unitCopy();
    Geom_SurfaceOfRevolution occt(curve, gp_Ax1(gp_Pnt(root.x, root.y, root.z), gp_Dir(a.x, a.y, a.z)));
    QvGeKnotVector vKnots;
    // The cast is to a reference, so a surface that isn't a NURBS throws here.
    dynamic_cast<const QvGeNurbSurface&>(*kit).vKnots(vKnots);
    for (int i = 0; i <= 8; ++i) {
      const double u = i / 8.0;
      const gp_Pnt start = curve->Value(u);
      const QvGeVector3d fromAxis = QvGePoint3d(start.X(), start.Y(), start.Z()) - root;
      // Removing the part along the unit axis leaves the perpendicular from the axis to the
      // profile point, the zero direction for measuring angles.
      const QvGeVector3d radial = fromAxis - a * fromAxis.dot(a);
      for (int j = 0; j <= 12; ++j) {
        const double v = sweep.from + (sweep.to - sweep.from) * j / 12.0;
        const QvGePoint3d point = kit->evaluatePoint(QvGePoint2d(u, v));
        const QvGeVector3d turned = (point - root) - a * (point - root).dot(a);
        // Between knots a rational arc doesn't turn evenly with v, so the angle is measured from
        // the point itself. This grid check therefore tests distance from the axis and height
        // along it, not the speed of turning. The result lies within half a turn either way: 3.5
        // comes back as about -2.783, which is the same place on the surface.
        const double angle = std::atan2(radial.cross(turned).dot(a), radial.dot(turned));
        // Open CASCADE takes the angle first and the curve parameter second, the reverse of the
        // kit's order.
        const gp_Pnt expected = occt.Value(angle, u);
        EXPECT_LT(point.distance(QvGePoint3d(expected.X(), expected.Y(), expected.Z())), 1e-9) << round << ' ' << u << ' ' << v;
        ++checked;
      }
      // At the knots the parameter is the angle turned.
      for (int k = 0; k < vKnots.length(); ++k) {
        // Here the knot itself is the angle, with nothing measured, so a surface with the right
        // shape but wrong angle knots fails.
        const gp_Pnt expected = occt.Value(vKnots.knotAt(k), u);
        EXPECT_LT(kit->evaluatePoint(QvGePoint2d(u, vKnots.knotAt(k))).distance(QvGePoint3d(expected.X(), expected.Y(), expected.Z())), 1e-9)
            << round << ' ' << u << " knot " << k;
      }
    }
  }
  // Twenty rounds of 9 by 13 samples make 2340; knot checks aren't counted.
  EXPECT_EQ(checked, 20 * 9 * 13);
}

}  // namespace
