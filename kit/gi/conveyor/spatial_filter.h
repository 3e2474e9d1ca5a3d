// The spatial filter: sorts primitives, unchanged, by where their extents lie against a
// rectangle in the XY plane with optional lower and upper Z planes. Each primitive is measured
// by an extents accumulator, then sent to exactly one of three outputs: inside (wholly in the
// volume), intersecting (straddling its border; also infinite lines and rays, which are not
// measured) or outside (wholly beyond a face, or with no extents). Comparisons are exact:
// touching from inside is inside. A filter with no bounds points its sources at the outside
// output. A class whose sink is the empty sink drops the primitive without a call.
#pragma once

#include "kit/gi/conveyor/ext_accum.h"

// A rectangle in the XY plane; empty (limiting nothing) while its maximum lies below its
// minimum on an axis.
struct QvGiFilterRectangle {
  QvGePoint2d minPoint{1e20, 1e20};
  QvGePoint2d maxPoint{-1e20, -1e20};
  bool isValid() const { return maxPoint.x >= minPoint.x && maxPoint.y >= minPoint.y; }
};

// What the filter does with a primitive of the given extents.
enum class QvGiFilterClass { kInside = 1, kIntersecting = 2, kOutside = 3 };

class QvGiSpatialFilter : public QvGiConveyorInput, private QvGiConveyorGeometry {
 public:
  QvGiSpatialFilter();
  QvGiSpatialFilter(const QvGiSpatialFilter&) = delete;
  QvGiSpatialFilter& operator=(const QvGiSpatialFilter&) = delete;

  QvGiConveyorInput& input() { return *this; }
  QvGiConveyorOutput& insideOutput() { return inside_; }
  QvGiConveyorOutput& intersectingOutput() { return intersecting_; }
  QvGiConveyorOutput& outsideOutput() { return outside_; }

  // Stores the bounds and re-points every source: into the filter while any bound is set,
  // else straight into the outside sink.
  void setBounds(const QvGiFilterRectangle& box, bool clipLower, double lower, bool clipUpper,
                 double upper);
  void bounds(QvGiFilterRectangle& box, bool& clipLower, double& lower, bool& clipUpper,
              double& upper) const;
  QvGiFilterClass classify(const QvGeExtents3d& extents) const;

  // Joined sources deliver into the filter (or the outside sink); a detached source is not
  // re-pointed.
  void attachSource(QvGiConveyorOutput& source) override;
  void detachSource(QvGiConveyorOutput& source) override;

 private:
  // An output end over one of the three sinks; changing it does not re-point the sources.
  class Output : public QvGiConveyorOutput {
   public:
    void setSink(QvGiConveyorGeometry* geometry) override { sink_ = geometry; }
    QvGiConveyorGeometry* sink() const override { return sink_; }

   private:
    QvGiConveyorGeometry* sink_ = qvGiEmptySink();
  };

  bool isActive() const { return clipLower_ || clipUpper_ || box_.isValid(); }
  QvGiConveyorGeometry* receiver() { return isActive() ? this : outside_.sink(); }
  // Measures the primitive through call, then makes the same call on the chosen sink.
  template <typename Call>
  void route(const Call& call);
  void toSink(QvGiConveyorGeometry* sink, const auto& call) {
    if (sink != nullptr && sink != qvGiEmptySink()) call(*sink);
  }

  void onPline(const QvGiPolyline& polyline, const QvGeTransform3d* transform,
               std::uint32_t firstSegment, std::uint32_t segmentCount) override;
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion, std::int32_t baseMarker) override;
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                 const QvGeVector3d* extrusion) override;
  void onXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void onRay(const QvGePoint3d& base, const QvGePoint3d& through) override;
  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
              const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
              const QvGiVertexAttributes* vertexData) override;
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
               const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
               const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) override;
  void onCircle3Points(const QvGePoint3d& first, const QvGePoint3d& second,
                       const QvGePoint3d& third, const QvGeVector3d* extrusion) override;
  void onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
                const QvGeVector3d* extrusion) override;
  void onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                    std::int32_t arcKind, const QvGeVector3d* extrusion) override;
  void onArc(const QvGePoint3d& center, double radius, const QvGeVector3d& normal,
             const QvGeVector3d& startVector, double sweep, std::int32_t arcKind,
             const QvGeVector3d* extrusion) override;
  void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                  const QvGeVector3d* extrusion) override;
  void onNurbs(const QvGeNurbCurve3d& curve) override;
  void onText(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
              const char16_t* characters, std::int32_t count, bool raw,
              const QvGiTextStyle* style, const QvGeVector3d* extrusion) override;
  void onShape(const QvGePoint3d& position, const QvGeVector3d& direction,
               const QvGeVector3d& up, std::int32_t shapeNumber, const QvGiTextStyle* style,
               const QvGeVector3d* extrusion) override;
  void onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                     const QvGiRasterImage* image, const QvGePoint2d* boundary,
                     std::uint32_t boundaryCount, bool transparency, double brightness,
                     double contrast, double fade) override;
  void onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                  const QvRxObject* metafile, bool deviceAligned, bool clippingAllowed) override;

  QvGiConveyorSources sources_;
  Output inside_, intersecting_, outside_;
  QvGiFilterRectangle box_;
  bool clipLower_ = false, clipUpper_ = false;
  double lower_ = 0.0, upper_ = 0.0;
  QvGiExtAccum accumulator_;
};
