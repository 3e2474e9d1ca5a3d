// The selection process: the stage a view puts at the end of its conveyor when it selects.
// Every primitive, broken down by its simplifier into polylines and triangles, is tested in 2D
// (x and y) against a selection shape, and a receiver is told which drawables, and which of
// their sub-entities, the shape hits. Modes: 0 enclosing and 1 touching (two points stand for
// a rectangle), 2 an open path, 3 enclosing and 4 touching with the points as a polygon, and 16
// on input: touching with the hits gathered by depth when the view renders in 3D (or there is
// no drawing context), reported nearest first when the view ends the selection. Immediate
// selections decide each drawable while it is drawn. Nothing is passed down the conveyor.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/vectorize/base_vectorizer.h"

class QvGiSelectionReceiver {
 public:
  // Answer bits of onPathSelected.
  static constexpr std::int32_t kSelected = 1;
  static constexpr std::int32_t kSkipDrawable = 2;

  virtual ~QvGiSelectionReceiver() = default;
  // The path of the hit (its innermost node carries the sub-entity's marker). A negative
  // answer asks for the description instead: onDescSelected follows.
  virtual std::int32_t onPathSelected(const QvGiPathNode& path, const QvGiViewport* viewport) = 0;
  virtual std::int32_t onDescSelected(const QvGiDrawableDesc& drawable) = 0;
};

class QvGiSelectProc : public QvGiConveyorNodeImpl, public QvGiGeometrySimplifier {
  QV_RX_DECLARE_MEMBERS(QvGiSelectProc)

  enum Mode : std::int32_t {
    kEnclosing = 0,
    kTouching = 1,
    kPath = 2,
    kEnclosingPolygon = 3,
    kTouchingPolygon = 4,
    kGatheredTouching = 16,
  };
  // The checkpoint events: the sub-entity drawn so far is complete, the drawable is complete,
  // all drawables are done.
  static constexpr std::int32_t kMarkerDone = 1;
  static constexpr std::int32_t kDrawableDone = 0;
  static constexpr std::int32_t kSelectionDone = std::int32_t(0x80000000u);
  // A selection flag of the stage's own: a drawable nested in this one was tested (carried up
  // at each drawable's end).
  static constexpr std::uint32_t kNestedTested = 0x40;

  QvGiSelectProc();
  ~QvGiSelectProc() override;

  // Arms a selection: code 5 for a mode not listed above or points missing for count.
  void setSelection(const QvGePoint2d* points, std::int32_t count, std::int32_t mode,
                    QvGiSelectionReceiver* receiver);
  // The shape and the mode (16 while gathering).
  void selection(QvArray<QvGePoint2d>& points, std::int32_t& mode) const;
  bool isGathering() const { return gathered_; }
  void checkpoint(std::int32_t event);
  void attachDeviation(const QvGiDeviation* deviation) { setDeviation(deviation); }
  void setDeviationTable(const QvGiDeviationTable& table) { setDeviation(table); }
  // Also takes the view's render mode: a view drawing in 2D gathers nothing.
  void setDrawContext(QvGiConveyorContext* context);

  void onXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void onRay(const QvGePoint3d& base, const QvGePoint3d& through) override;
  void onText(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
              const char16_t* characters, std::int32_t count, bool raw,
              const QvGiTextStyle* style, const QvGeVector3d* extrusion) override;
  void onMetafile(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const QvRxObject*,
                  bool, bool) override {}
  void polylineOut(std::int32_t count, const QvGePoint3d* points) override;
  void triangleOut(const std::int32_t* indices, const QvGeVector3d* normal) override;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return this; }

 private:
  // A node of the tree of drawable paths the gathered hits point into; from parentDesc on it
  // reads as a drawable description.
  struct PathElement : QvGiDrawableDesc {
    std::vector<std::unique_ptr<PathElement>> children;
  };
  struct Hit {
    PathElement* element = nullptr;
    std::int32_t marker = -1;
    double depth = -1e20;
  };

  QvGiDrawableDesc* currentDesc() const;
  const QvGiPathNode* markedPath() const;
  std::int32_t currentMarker() const;
  const QvGiViewport* viewport() const;
  // Every test starts by noting that the drawable was tested.
  void beginTest();
  // An immediate hit: enclosing modes note the part outside, the others ask the receiver.
  void mark();
  // Asks the receiver for the marked path; bit 0 of its answer marks the drawable selected.
  // A negative answer asks for the description and counts as not selected.
  std::int32_t ask(bool descriptionOnNegative);
  void record(const QvGePoint3d& point);
  bool sameChain(const QvGiDrawableDesc* desc, const PathElement* element) const;
  void resetCurrent() { current_ = Hit{}; }
  void clearTree();
  void reportGathered();
  bool isEnclosing() const { return mode_ == kEnclosing || mode_ == kEnclosingPolygon; }
  std::int32_t edgeCount() const;
  // The polyline test; false when it ended at an immediate hit.
  void testPolyline(std::int32_t count, const QvGePoint3d* points);

  QvArray<QvGePoint2d> shape_;
  std::int32_t mode_ = kTouching;
  QvGiSelectionReceiver* receiver_ = nullptr;
  bool gathered_ = false;
  std::int32_t viewRenderMode_ = 0;
  PathElement root_;
  std::vector<Hit> hits_;
  Hit current_;
};
