// The metafiler and the geometry metafile: what is recorded, that the copies outlive their
// sources, and how a damaged recording ends its replay.
#include "kit/gi/simplifier/metafiler.h"

#include <gtest/gtest.h>

#include <numbers>

#include "kit/ge/ellip_arc3d.h"
#include "kit/gi/conveyor/tests/conveyor_recorder.h"
#include "kit/gi/primitive_attributes.h"
#include "kit/gi/raster_image_desc.h"
#include "kit/gi/raster_services.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Keeps, beside the recorder's log, what the recorder leaves out: markers, attributes and the
// raster images' settings.
class Replayed : public QvGiRecorder {
 public:
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t marker) override {
    markers.push_back(marker);
    QvGiRecorder::onPolyline(count, points, normal, extrusion, marker);
  }
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t length,
               const std::int32_t* faces, const QvGiEdgeAttributes* edges,
               const QvGiFaceAttributes* faceData, const QvGiVertexAttributes* vertexData) override {
    // Edge colours arrive as a bare pointer without a count. Seven is the edge count of the one
    // shell sent with colours, a square of 4 edges and a loop of 3, so a new test that sends edge
    // colours through this class needs at least seven of them.
    if (edges != nullptr && edges->trueColors != nullptr)
      edgeColors.assign(edges->trueColors, edges->trueColors + 7);
    QvGiRecorder::onShell(vertexCount, vertices, length, faces, edges, faceData, vertexData);
  }
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
              const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
              const QvGiVertexAttributes* vertexData) override {
    // There is one normal per vertex, so a 2 by 2 mesh gives 4. They are copied to stay readable
    // after the replay returns.
    if (vertexData != nullptr && vertexData->normals != nullptr)
      meshNormals.assign(vertexData->normals, vertexData->normals + rows * columns);
    QvGiRecorder::onMesh(rows, columns, vertices, edges, faces, vertexData);
  }
  void onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                     const QvGiRasterImage* image, const QvGePoint2d* boundary,
                     std::uint32_t count, bool transparency, double brightness, double contrast,
                     double fade) override {
    // The bare pointer is kept so that replays can be compared for identity. It holds no
    // reference, so it may be followed only while something else keeps the image alive.
    images.push_back(image);
    settings.push_back({brightness, contrast, fade});
    QvGiRecorder::onRasterImage(origin, u, v, image, boundary, count, transparency, brightness,
                                contrast, fade);
  }
  void onCircle3Points(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c,
                       const QvGeVector3d*) override {
    // The base is not called; the entry goes by hand into the same list the recorder fills, which
    // keeps the three-point kinds in their place in the replay order.
    received.push_back({"circle3", {a, b, c}, {}, 0, 0, {}, false, {}, false, {}});
  }
  void onArc3Points(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c,
                    std::int32_t, const QvGeVector3d*) override {
    received.push_back({"arc3", {a, b, c}, {}, 0, 0, {}, false, {}, false, {}});
  }
  void onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                  const QvRxObject* metafile, bool aligned, bool clipping) override {
    // Null is stored too: that is how a test sees a record whose metafile was refused.
    metafiles.push_back(metafile);
    QvGiRecorder::onMetafile(origin, u, v, metafile, aligned, clipping);
  }
  std::vector<std::int32_t> markers;
  std::vector<std::uint32_t> edgeColors;
  std::vector<QvGeVector3d> meshNormals;
  std::vector<const QvGiRasterImage*> images;
  std::vector<std::array<double, 3>> settings;
  std::vector<const QvRxObject*> metafiles;
};

// Runs primitives from an entry point through the stage into one metafile. The stage has no output
// sink here, so tests see the result only by playing the metafile or looking at its data.
class Metafiler : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    // Both classes are registered once the runtime is up and before their first instances are
    // made; TearDown goes the opposite way.
    QvGiGeometryMetafile::registerClass();
    QvGiMetafiler::registerClass();
    metafile = QvGiGeometryMetafile::newInstance();
    stage = QvGiMetafiler::newInstance();
    stage->setMetafile(metafile.get());
    stage->input().attachSource(entry);
  }
  void TearDown() override {
    // As members these pointers would let go only after TearDown has returned. Clearing them first
    // lets the objects go while their classes are still registered.
    stage = nullptr;
    metafile = nullptr;
    QvGiMetafiler::unregisterClass();
    QvGiGeometryMetafile::unregisterClass();
    KitRunTime::TearDown();
  }
  // Asks the entry point on each use instead of keeping the sink, so a test that changes the stage
  // midway still sends to the current one.
  QvGiConveyorGeometry& in() { return *entry.sink(); }
  QvSmartPtr<QvGiGeometryMetafile> metafile;
  QvSmartPtr<QvGiMetafiler> stage;
  QvGiConveyorEntryPoint entry;
};

TEST_F(Metafiler, EveryPrimitiveKindReplaysEqualAfterItsSourceIsGone) {
  QvSmartPtr<QvGiRasterImageDesc> image = QvGiRasterImageDesc::newInstance();
  image->setWidthInPixels(100);
  image->setHeightInPixels(50);
  image->setBitsPerPixel(24);
  // Filled directly, without a stage. Its single point at 9, 9, 9 is how the nested replay is
  // recognised at the end.
  QvSmartPtr<QvGiGeometryMetafile> inner = QvGiGeometryMetafile::newInstance();
  const QvGePoint3d one[1] = {{9, 9, 9}};
  inner->append().onPolyline(1, one, nullptr, nullptr, -1);
  {
    // One array serves several primitives: the first three points the polyline, the first four the
    // polygon and the mesh, all seven the shell. The block ends its life before the first replay.
    std::vector<QvGePoint3d> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {5, 5, 0}, {6, 5, 0}, {6, 6, 0}};
    QvGeVector3d normal{0, 0, 1}, extrusion{0, 0, 2};
    // The polyline has a normal and no extrusion, the polygon after it the reverse, so a record
    // that mixed up the two optional vectors would show.
    in().onPolyline(3, points.data(), &normal, nullptr, 7);
    in().onPolygon(4, points.data(), nullptr, &extrusion);
    in().onCircle({1, 2, 3}, 4, normal, nullptr);
    in().onCircle({1, 2, 3}, 5, normal, &extrusion);
    in().onCircle3Points(points[0], points[1], points[2], nullptr);
    in().onArc({0, 0, 0}, 2, normal, {1, 0, 0}, std::numbers::pi / 2, 1, nullptr);
    in().onArc3Points(points[0], points[1], points[2], 0, nullptr);
    const QvGeEllipArc3d ellipse({0, 0, 0}, {3, 0, 0}, {0, 1, 0}, 3, 1);
    const QvGePoint3d ends[2] = {{3, 0, 0}, {0, 1, 0}};
    in().onEllipArc(ellipse, ends, 0, nullptr);
    std::vector<QvGeVector3d> normals(4, normal);
    QvGiVertexAttributes vertexData;
    vertexData.normals = normals.data();
    in().onMesh(2, 2, points.data(), nullptr, nullptr, &vertexData);
    // A positive count opens a face and a negative one a hole in it: 4 takes vertices 0 to 3, -3
    // takes 4 to 6. That makes nine integers and seven edges, one colour for each edge.
    std::vector<std::int32_t> faces = {4, 0, 1, 2, 3, -3, 4, 5, 6};
    std::vector<std::uint32_t> colors = {1, 2, 3, 4, 5, 6, 7};
    QvGiEdgeAttributes edges;
    edges.trueColors = colors.data();
    in().onShell(7, points.data(), 9, faces.data(), &edges, nullptr, nullptr);
    // Brightness 50, contrast 50 and fade 0 are the neutral settings, so this image is recorded
    // without any conversion being attached.
    in().onRasterImage({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, image.get(), nullptr, 0, true, 50, 50, 0);
    in().onMetafile({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, inner.get(), false, true);
    // The sources change and go away: the recording keeps its own copies.
    points.assign(points.size(), QvGePoint3d(-1, -1, -1));
    // Overwriting before the block ends matters: freed memory may still show the old values, and a
    // recording that had merely kept pointers could then pass by luck.
    colors.assign(colors.size(), 0);
    normals.assign(normals.size(), QvGeVector3d());
    faces.assign(faces.size(), 0);
  }
  const QvGiRasterImage* recordedImage = nullptr;
  // Drops the test's own references, so what is replayed below lives on through the recording
  // alone.
  image = nullptr;
  inner = nullptr;
  // The second round shows that playing does not use up the recording.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Replayed out;
    metafile->play(out);
    std::string kinds;
    for (const QvGiRecordedPrimitive& r : out.received) kinds += r.kind + " ";
    EXPECT_EQ(kinds,
              "polyline polygon circle circle circle3 arc arc3 ellipse mesh shell raster metafile ");
    // Stops the test on a mismatch, because the checks below index this list up to 10.
    ASSERT_EQ(out.received.size(), 12u);
    const QvGiRecordedPrimitive& polyline = out.received[0];
    ASSERT_EQ(polyline.points.size(), 3u);
    // The source point was 1, 1, 0 and has since been overwritten with -1, so a 1 here can come
    // only from a copy.
    EXPECT_EQ(polyline.points[2].y, 1);
    EXPECT_TRUE(polyline.hasNormal);
    EXPECT_FALSE(polyline.hasExtrusion);
    EXPECT_EQ(out.markers, std::vector<std::int32_t>{7});
    EXPECT_TRUE(out.received[1].hasExtrusion);
    EXPECT_EQ(out.received[1].extrusion.z, 2);
    // Entries 2 and 3 are the two circles; the second is the one of radius 5.
    EXPECT_EQ(out.received[3].radius, 5);
    EXPECT_EQ(out.received[4].points[2].y, 1);
    EXPECT_EQ(out.received[9].faceList, (std::vector<std::int32_t>{4, 0, 1, 2, 3, -3, 4, 5, 6}));
    EXPECT_EQ(out.edgeColors, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(out.meshNormals.size(), 4u);
    EXPECT_EQ(out.meshNormals[3].z, 1);
    // The image's boundary is its pixel rectangle; the image kept is a copy.
    const QvGiRecordedPrimitive& raster = out.received[10];
    ASSERT_EQ(raster.points.size(), 4u);
    // The far edges lie half a pixel inside the size: 50 - 0.5 in y and 100 - 0.5 in x.
    EXPECT_EQ(raster.points[1].y, 49.5);
    EXPECT_EQ(raster.points[2].x, 99.5);
    ASSERT_NE(out.images[0], nullptr);
    EXPECT_EQ(out.images[0]->widthInPixels(), 100u);
    if (round == 0) recordedImage = out.images[0];
    EXPECT_EQ(out.images[0], recordedImage);  // the same kept copy at every replay
    ASSERT_NE(out.metafiles[0], nullptr);
    QvGiRecorder nested;
    // The cast is unchecked. It holds because the only metafile sent above is a geometry metafile.
    static_cast<const QvGiGeometryMetafile*>(out.metafiles[0])->play(nested);
    ASSERT_EQ(nested.received.size(), 1u);
    EXPECT_EQ(nested.received[0].points[0].x, 9);
  }
}

TEST_F(Metafiler, WhatIsNotRecorded) {
  const QvGePoint3d two[2] = {{0, 0, 0}, {1, 1, 1}};
  // A count of zero or less leaves no record, even with a valid point array.
  in().onPolyline(0, two, nullptr, nullptr, -1);
  in().onPolygon(-3, two, nullptr, nullptr);
  // Unbounded lines and rays are dropped as well, although their points are valid.
  in().onXline(two[0], two[1]);
  in().onRay(two[0], two[1]);
  EXPECT_TRUE(metafile->isEmpty());
  // Without a metafile the stage records nothing and fails nothing.
  stage->setMetafile(nullptr);
  in().onPolyline(2, two, nullptr, nullptr, -1);
  EXPECT_TRUE(metafile->isEmpty());
  // Only the fixture's pointer is left: the stage gave up its reference when it was set to null.
  EXPECT_EQ(metafile->referenceCount(), 1);
}

// A recording cut inside its second record: the first primitive is delivered, then code 46.
TEST_F(Metafiler, AReplayStopsAtARecordThatRunsPastTheData) {
  const QvGePoint3d points[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  in().onPolyline(3, points, nullptr, nullptr, -1);
  // The length after one record is the offset at which the second begins.
  const std::uint64_t first = metafile->data().length();
  in().onPolyline(3, points, nullptr, nullptr, -1);
  in().onPolyline(3, points, nullptr, nullptr, -1);
  QvMemoryStream& data = metafile->data();
  // Truncation cuts at the current position, so the seek must come first. Twelve bytes of the
  // second record stay; the rest of it and the whole third record go.
  data.seek(std::int64_t(first) + 12, kQvSeekFromStart);
  data.truncate();
  QvGiRecorder out;
  EXPECT_EQ(qvCodeThrownBy([&] { metafile->play(out); }), 46u);
  EXPECT_EQ(out.received.size(), 1u);
  // Recording goes on at the (cut) end.
  in().onPolyline(3, points, nullptr, nullptr, -1);
  EXPECT_GT(metafile->data().length(), first + 12);
}

TEST_F(Metafiler, ImagesAreConvertedWhenTheirSettingsAreNotNeutral) {
  // Does no real conversion: it notes what it was asked for and returns an image 7 pixels wide, a
  // width that nothing else in this test has.
  class Halving : public QvRasterConvertPE {
   public:
    QvSmartPtr<QvGiRasterImage> convertImage(const QvGiRasterImage&, const QvGiRasterConversion& s,
                                             const QvGiRasterImage& target) override {
      brightness = s.brightness;
      width = target.widthInPixels();
      QvSmartPtr<QvGiRasterImageDesc> made = QvGiRasterImageDesc::newInstance();
      made->setWidthInPixels(7);
      return QvSmartPtr<QvGiRasterImage>(made.get());
    }
    double brightness = 0;
    std::uint32_t width = 0;
  };
  QvSmartPtr<QvGiRasterImageDesc> image = QvGiRasterImageDesc::newInstance();
  image->setWidthInPixels(100);
  image->setHeightInPixels(50);
  image->setBitsPerPixel(8);
  const QvGePoint2d corners[2] = {{1, 2}, {3, 4}};
  // Without a conversion the record keeps no image, and the error says why.
  EXPECT_EQ(qvCodeThrownBy([&] {
              // Brightness 60 instead of 50 is what calls for a conversion. The call throws, yet
              // its record is written, which is why the replay below finds two images.
              in().onRasterImage({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, image.get(), corners, 2, false,
                                 60, 50, 0);
            }),
            eQvNotThatKindOfClass);
  auto conversion = QvRxObjectImpl<Halving>::createObject();
  // Attached to the base image class, and found for an image of a derived class.
  QvGiRasterImage::staticClass()->attachProtocolExtension(QvRasterConvertPE::staticClass(), conversion.get());
  in().onRasterImage({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, image.get(), corners, 2, false, 60, 50, 0);
  // The class outlives this test and the conversion is a local object, so it is detached right
  // after its one use.
  QvGiRasterImage::staticClass()->detachProtocolExtension(QvRasterConvertPE::staticClass());
  EXPECT_EQ(conversion->brightness, 60);
  EXPECT_EQ(conversion->width, 100u);
  Replayed out;
  metafile->play(out);
  ASSERT_EQ(out.images.size(), 2u);
  // The first record comes from the call that threw: its outline and settings are there, its image
  // is null.
  EXPECT_EQ(out.images[0], nullptr);
  ASSERT_NE(out.images[1], nullptr);
  EXPECT_EQ(out.images[1]->widthInPixels(), 7u);
  // The brightness of 60 is already in the converted image, so the record holds neutral settings
  // and a replay does not apply it twice.
  EXPECT_EQ(out.settings[1], (std::array<double, 3>{50, 50, 0}));
  // Two corners become their rectangle.
  const auto& outline = out.received[1].points;
  // Corners 1, 2 and 3, 4 become 1, 2 then 1, 4 then 3, 4 then 3, 2: up the left side first, then
  // across.
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_EQ(outline[1].x, 1);
  EXPECT_EQ(outline[1].y, 4);
  EXPECT_EQ(outline[3].x, 3);
  EXPECT_EQ(outline[3].y, 2);
}

TEST_F(Metafiler, AMetafileThatIsNotOneIsRefused) {
  // A valid object of the wrong class, so the refusal rests on its type and not on a null pointer.
  QvSmartPtr<QvGiRasterImageDesc> notAMetafile = QvGiRasterImageDesc::newInstance();
  EXPECT_EQ(qvCodeThrownBy([&] {
              in().onMetafile({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, notAMetafile.get(), false, false);
            }),
            eQvNotThatKindOfClass);
  Replayed out;
  metafile->play(out);
  // As with the image, the throwing call still leaves its record, with null in place of the
  // metafile.
  ASSERT_EQ(out.metafiles.size(), 1u);
  EXPECT_EQ(out.metafiles[0], nullptr);
}

}  // namespace
