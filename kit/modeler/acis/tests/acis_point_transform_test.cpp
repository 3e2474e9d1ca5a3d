// The point and transform records: their fields per version and form, and transforms composed
// into a matrix free of scale and a scale.
#include <gtest/gtest.h>

#include "kit/ge/plane.h"
#include "kit/modeler/acis/acis_point_transform.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;

// A complete 700 head, so that a test can append its own records and the end mark. The number
// before each header text is its length, as in 12 for ACIS 7.00 NT.
const char* const kHeader700 = "700 0 1 0 \n4 seed 12 ACIS 7.00 NT 3 now \n1 1e-06 1e-10 \n";

TEST(AcisPointTransformTest, PointsCarryAnExtraPointerFrom700AndALongOutsideTheStandardForm) {
  const std::string text = std::string(kHeader700) + "point $-1 -1 $-1 1 0.5 -2 7 #\nEnd-of-ACIS-data\n";
  File file;
  QvMemoryStreamPtr stream = streamOf(text);
  // The stream is read directly here, not through readModel, because the record carries the
  // additional 7 after its coordinates that the standard form does not have.
  ASSERT_TRUE(file.readFromStream(stream.get(), nullptr, false, false));
  auto* point = dynamic_cast<Point*>(file.entityAt(1));
  ASSERT_NE(point, nullptr);
  // The coordinates 1, 0.5 and -2 are exact in binary, so they can be compared without a
  // tolerance.
  EXPECT_EQ(point->position(), QvGePoint3d(1, 0.5, -2));
  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  // The closing false asks for the form outside the standard, in which the 7 must come back.
  file.writeToStream(*out, kQvAcisSat | 700, false);
  EXPECT_NE(bytesOf(*out).find("point $-1 -1 $-1 1 0.5 -2 7 #"), std::string::npos);
  // In the standard form the long is not there, nor the pointer below 700.
  EXPECT_NE(satRecords(file, 400).find("point $-1 1 0.5 -2 #"), std::string::npos);
}

TEST(AcisPointTransformTest, TransformsReadAndWriteInBothForms) {
  File file;
  ASSERT_TRUE(readModel(file, std::string(kHeader700) +
                                  "transform $-1 -1 0 1 0 -1 0 0 0 0 1 10 20 30 2 rotate no_reflect no_shear #\n"
                                  "End-of-ACIS-data\n"));
  auto* transform = dynamic_cast<Transform*>(file.entityAt(1));
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->scale(), 2.0);
  EXPECT_EQ(transform->matrix().translationPart(), QvGeVector3d(10, 20, 30));
  // The first three of the nine matrix numbers, 0 1 0, are the image of the x axis. Reading them
  // as a column would give (0, -1, 0) instead.
  EXPECT_EQ(transform->matrix().axisX(), QvGeVector3d(0, 1, 0));
  const std::string expected = "transform $-1 -1 0 1 0 -1 0 0 0 0 1 10 20 30 2 rotate no_reflect no_shear #";
  EXPECT_NE(satRecords(file).find(expected), std::string::npos);
  // Through SAB and back the same values; below 200 the logicals are numbers.
  File binary;
  ASSERT_TRUE(readModel(binary, written(file, kQvAcisSab | 700)));
  EXPECT_NE(satRecords(binary).find(expected), std::string::npos);
  // The words rotate, no_reflect and no_shear become 1 0 0, and the second -1 of the 700 head is
  // gone.
  EXPECT_NE(satRecords(binary, 106).find("transform $-1 0 1 0 -1 0 0 0 0 1 10 20 30 2 1 0 0 #"), std::string::npos);
}

TEST(AcisPointTransformTest, ComposedTransformsKeepTheScaleApart) {
  // The expected scale and matrix are the two parts in which the record keeps the applied
  // transform.
  struct Row {
    const char* what;
    QvGeTransform3d applied;
    double scale;
    bool reflects;
    QvGeTransform3d matrix;  // the stored matrix
  };
  const QvGeTransform3d mirror = QvGeTransform3d::mirroring(QvGePlane(qvGeOrigin3d, QvGeVector3d(1, 0, 0)));
  // For the scaled mirroring the factor 2 moves into the scale and the bare mirroring remains. In
  // the collapse the matrix keeps its tiny axes, as dividing by their length is not attempted.
  const Row rows[] = {
      {"a uniform scaling", QvGeTransform3d::uniformScaling(2.0), 2.0, false, QvGeTransform3d()},
      {"a mirroring scaled", QvGeTransform3d::uniformScaling(2.0) * mirror, 2.0, true, mirror},
      // Axes all shorter than 1e-10: the product is kept as it is.
      {"a collapse", QvGeTransform3d::uniformScaling(1e-12), 1e-12, false, QvGeTransform3d::uniformScaling(1e-12)},
  };
  for (const Row& row : rows) {
    File file;
    auto* transform = file.make<Transform>();
    transform->applyTransform(row.applied);
    // The tolerance is far below the 1e-12 of the collapse, so a scale that had become zero would
    // fail.
    EXPECT_NEAR(transform->scale(), row.scale, 1e-15) << row.what;
    EXPECT_EQ(transform->reflects(), row.reflects) << row.what;
    EXPECT_TRUE(transform->matrix().equalsWithin(row.matrix)) << row.what;
    // The full matrix puts the two parts together again and must give back what was applied.
    EXPECT_TRUE(transform->fullMatrix().equalsWithin(row.applied)) << row.what;
  }
}

}  // namespace

namespace {

// Starts with a body whose transform pointer is null, sets a transform twice, and checks that the
// first call makes a record and the second changes it.
TEST(AcisPointTransformTest, ABodysTransformIsMadeOnceAndChanged) {
  File file;
  ASSERT_TRUE(readModel(file, std::string(kHeader700) + "body $-1 -1 $-1 $-1 $-1 $-1 #\nEnd-of-ACIS-data\n"));
  auto* body = dynamic_cast<Body*>(file.entityAt(1));
  ASSERT_NE(body, nullptr);
  QvGeTransform3d matrix;
  // Without a transform record the answer is false, so a caller must look at the result before
  // using the matrix.
  EXPECT_FALSE(body->transformMatrix(matrix));
  const QvGeTransform3d mirror = QvGeTransform3d::mirroring(QvGePlane(qvGeOrigin3d, QvGeVector3d(1, 0, 0)));
  body->setTransform(QvGeTransform3d::uniformScaling(2.0) * mirror);
  auto* transform = dynamic_cast<Transform*>(body->transformRecord());
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->scale(), 2.0);
  EXPECT_TRUE(transform->reflects());
  // The scale of 2 is held apart, so the determinant is that of the bare mirroring, -1, and not
  // -8.
  EXPECT_EQ(transform->matrix().determinant3(), -1.0);
  // The count is taken after the first transform was made, so a second record would show as a
  // larger file.
  const std::size_t records = file.size();
  body->setTransform(QvGeTransform3d::translation(QvGeVector3d(1, 2, 3)));
  EXPECT_EQ(file.size(), records);  // the same record changed
  ASSERT_TRUE(body->transformMatrix(matrix));
  // The new transform replaces the old one and is not combined with it: the written record below
  // has the scale 1 and no_reflect.
  EXPECT_EQ(matrix.translationPart(), QvGeVector3d(1, 2, 3));
  EXPECT_NE(satRecords(file).find("transform $-1 -1 1 0 0 0 1 0 0 0 1 1 2 3 1 no_rotate no_reflect no_shear #"),
            std::string::npos);
}

}  // namespace
