// The ortho prism intersector: clips every primitive exactly against an orthogonal prism (a
// boundary polygon in the XY plane of the incoming coordinates, with optional lower and upper
// Z planes) and hands on only what lies inside. Straight geometry is clipped directly; curves
// are broken into chords within the current deviation and clipped, then passed on unchanged
// when nothing was cut away, else as their clipped pieces; polygons and the faces of meshes and
// shells are cut into polygons. With no boundary and no planes the stage is left out of the
// chain.
#pragma once

#include "kit/ge/curve3d.h"
#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/conveyor/deviation.h"
#include "kit/gi/conveyor/geometry_recorder.h"
#include "kit/gi/conveyor/prism_clip.h"

class QvGiConveyorContext;

// The set-up of a stage that clips against an orthogonal prism.
class QvGiPrismStage {
 public:
  virtual ~QvGiPrismStage() = default;
  // A plane is in force only while its flag is set. A boundary of one point raises code 5
  // and keeps the previous prism.
  virtual void setBoundaryArray(const QvArray<QvGePoint2d>& points, bool clipLower, double lower,
                                bool clipUpper, double upper) = 0;
  // The same with the boundary given as count points.
  void setBoundary(std::int32_t count, const QvGePoint2d* points, bool clipLower, double lower,
                   bool clipUpper, double upper);
  virtual void boundary(QvArray<QvGePoint2d>& points, bool& clipLower, double& lower,
                        bool& clipUpper, double& upper) const = 0;
  // Curves are broken within the attached deviation, or the table (dropping the attached one).
  virtual void attachDeviation(const QvGiDeviation* deviation) = 0;
  virtual void setDeviationTable(const QvGiDeviationTable& table) = 0;
  // The vectorizer feeding the stage: text and shapes across the boundary are drawn through
  // its drawing context and clipped as their outlines (null: only their boxes are known).
  virtual void setDrawContext(QvGiConveyorContext* context) = 0;
};

class QvGiOrthoPrismIntersector : public QvGiConveyorNodeImpl,
                                  public QvGiConveyorGeometry,
                                  public QvGiPrismStage {
  QV_RX_DECLARE_MEMBERS(QvGiOrthoPrismIntersector)
  // Deviation kinds asked when breaking curves.
  static constexpr std::uint32_t kCircleDeviation = 0, kCurveDeviation = 1;

  QvGiOrthoPrismIntersector();

  // The sources are re-pointed.
  void setBoundaryArray(const QvArray<QvGePoint2d>& points, bool clipLower, double lower,
                        bool clipUpper, double upper) override;
  void boundary(QvArray<QvGePoint2d>& points, bool& clipLower, double& lower, bool& clipUpper,
                double& upper) const override;
  void attachDeviation(const QvGiDeviation* deviation) override { deviation_.attach(deviation); }
  void setDeviationTable(const QvGiDeviationTable& table) override { deviation_.setTable(table); }
  void setDrawContext(QvGiConveyorContext* context) override { context_ = context; }
  bool isActive() const { return prism_.isActive(); }

  QV_GI_CONVEYOR_GEOMETRY_OVERRIDES;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return isActive() ? this : nullptr; }

 private:
  // How the sweep of flat geometry at height z along an extrusion meets the Z planes: where the
  // kept sweep starts (lifted when above z) and the extrusion that is left (shortened when the
  // planes cut it).
  struct ExtrusionCut {
    bool lifted = false, shortened = false;
    double z = 0.0;
    QvGeVector3d extrusion;
  };
  // False when the planes leave nothing of the sweep.
  bool cutExtrusion(double z, const QvGeVector3d& extrusion, ExtrusionCut& cut) const;
  // The points, or their copy in storage moved to the height the kept sweep starts at.
  static const QvGePoint3d* lifted(std::int32_t count, const QvGePoint3d* points,
                                   const ExtrusionCut& cut, std::vector<QvGePoint3d>& storage);
  // Clips the polyline into the sink; false when some of it was left out.
  bool clipPolylineInto(QvGiConveyorGeometry& sink, std::int32_t count, const QvGePoint3d* points,
                        const QvGeVector3d* normal, const QvGeVector3d* extrusion,
                        std::int32_t marker);
  // Breaks the curve into chords (within the deviation of the kind at center; an arc closed
  // as a sector or a chord with its closing chords) and clips them: when nothing is cut away,
  // send makes the original call on the sink; otherwise the inside pieces go on as polylines.
  template <typename Send>
  void clipCurve(const QvGeCurve3d& curve, std::uint32_t kind, const QvGePoint3d& center,
                 std::int32_t arcKind, const QvGeVector3d* normal, const QvGeVector3d* extrusion,
                 const Send& send);
  // One loop of a face: its outer loop, or one of the holes that follow it.
  struct FaceLoop {
    QvGiPrismClip::Polygon points;
    bool hole = false;
  };
  // The polyline of samples_ clipped: sent on by send when nothing is cut away, else as its
  // inside pieces.
  template <typename Send>
  void clipSamples(const QvGeVector3d* normal, const QvGeVector3d* extrusion, const Send& send);
  // Faces given as loops: passed on by send when none is cut, else every face's pieces (as
  // polygons, or as one shell when some face has holes).
  template <typename Send>
  void clipFaces(const std::vector<FaceLoop>& loops, const Send& send);
  template <typename Send>
  void clipSimpleFaces(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
                       const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
                       const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData,
                       const Send& send);
  // The face of loops[from, to) (its outer loop and its holes) cut against the prism, its
  // parts appended to faces.
  void clipFace(const std::vector<FaceLoop>& loops, std::size_t from, std::size_t to,
                std::vector<QvGiFaceWithHoles>& faces, bool& cut);
  // Faces with their holes as one shell.
  void sendFacesWithHoles(const std::vector<QvGiFaceWithHoles>& faces);
  // A mesh's shown faces as triangles (the two of quad (i, j) are (i, j), (i, j + 1),
  // (i + 1, j) and (i + 1, j + 1), (i + 1, j), (i, j + 1)), each with its face's normal.
  void meshFacesOut(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                    const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData);
  // Every piece the prism leaves of the triangle of indices into vertices goes on as a shell of
  // one face: its edges hidden, the face normal when one is given, and (with vertex records)
  // at each corner the triangle's corner it is, else the values interpolated over the triangle.
  void triangleOut(const QvGePoint3d* vertices, const QvGiVertexAttributes* vertexData,
                   const std::int32_t* indices, const QvGeVector3d* normal);
  // A mesh's shown edges as clipped polylines.
  void meshEdgesOut(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
                    const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces);
  // Whether a face or edge is drawn: its record's visibility, then (with a context) the traits
  // its record sets, hidden as on a layer that is off.
  bool faceShows(const QvGiFaceAttributes* faces, std::int32_t face);
  bool edgeShows(const QvGiEdgeAttributes* edges, std::int32_t edge);
  bool traitsHidden() const;
  bool drawAborted() const;
  // Text and shapes: draw(drawing, geometry) draws their outlines into geometry. They are
  // drawn once into this stage, what it keeps being recorded, to see whether the boundary cuts
  // them; then sent on unchanged by send, or their recording replayed into the sink. Without outlines
  // (no drawing context, or nothing drawn) the box of the direction and up vectors decides: a
  // box the boundary cuts goes on as its clipped outline.
  template <typename Draw, typename Send>
  void clipOutlines(const QvGePoint3d& position, const QvGeVector3d& direction,
                    const QvGeVector3d& up, const QvGiTextStyle* style, bool text,
                    const Draw& draw, const Send& send);
  // Outlines are looked at while one lives: the flags start clear and what is kept goes to
  // the recorder, from the start of its stream.
  struct Looking {
    explicit Looking(QvGiOrthoPrismIntersector& stage) : stage(stage) {
      stage.looking_ = true;
      stage.seen_ = stage.cut_ = false;
      stage.recorder_.stream().seek(0, 0);
    }
    ~Looking() { stage.looking_ = false; }
    Looking(const Looking&) = delete;
    Looking& operator=(const Looking&) = delete;
    QvGiOrthoPrismIntersector& stage;
  };
  // Replays the first size bytes of the recording of what the boundary left of the outlines
  // into the sink, a text filled as its font asks (the fill type put back after).
  void replayCut(const QvGiTextStyle& style, bool text, std::uint64_t size);
  // The fill type a cut text's outlines are drawn with.
  std::uint32_t cutTextFill(const QvGiTextStyle& style) const;
  // Where results go: the sink, or the recorder while outlines are looked at.
  QvGiConveyorGeometry& out() const { return looking_ ? recorder_ : destination(); }
  // Infinite lines and rays: the inside runs of p1 + t (p2 - p1) for t from `from` on.
  void clipLine(const QvGePoint3d& p1, const QvGePoint3d& p2, double from);
  // The range [t0, t1] of the line as a segment, a ray or the whole line by its ends.
  void sendRange(const QvGePoint3d& p1, const QvGePoint3d& p2, double t0, double t1);
  void sendPieces(QvGiConveyorGeometry& sink, const QvGeVector3d* normal,
                  const QvGeVector3d* extrusion);

  QvGiConveyorContext* context_ = nullptr;
  // While outlines are looked at: results go nowhere; whether any primitive arrived and
  // whether the boundary or the planes left some of one out.
  bool looking_ = false, seen_ = false, cut_ = false;
  mutable QvGiGeometryRecorder recorder_{4096};
  QvGiPrismClip prism_;
  QvArray<QvGePoint2d> boundary_;
  bool clipLower_ = false, clipUpper_ = false;
  double lower_ = 0.0, upper_ = 0.0;
  QvGiDeviationImpl deviation_;
  std::vector<QvGiPrismClip::Polygon> pieces_;
  QvGePoint3dArray samples_;
};
