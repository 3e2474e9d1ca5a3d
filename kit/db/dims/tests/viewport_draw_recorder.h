// A viewport draw for annotative drawing tests: made for a viewport object (none: the
// drawing's current scale), its scale questions answered, and what is drawn in it kept by a
// world draw recorder of the test's own.
#pragma once

#include "kit/gi/tests/world_draw_stub.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

// A viewport geometry that draws nothing.
class ViewportDrawsNothing : public QvGiViewportGeometry {
 public:
  // Counting does nothing and the count stays 1: the object lives as a member of the draw, so a
  // smart pointer that lets go of it must not delete it.
  void addReference() override {}
  void releaseReference() override {}
  long referenceCount() const override { return 1; }
  // Both directions return the same default-constructed transform, whatever viewport the draw was
  // made for.
  QvGeTransform3d modelToWorldTransform() const override { return {}; }
  QvGeTransform3d worldToModelTransform() const override { return {}; }
  QV_GI_GEOMETRY_DRAWS_NOTHING
  void drawPolylineEye(std::int32_t, const QvGePoint3d*) override {}
  void drawPolygonEye(std::int32_t, const QvGePoint3d*) override {}
  void drawPolylineDc(std::int32_t, const QvGePoint3d*) override {}
  void drawPolygonDc(std::int32_t, const QvGePoint3d*) override {}
  void drawRasterImageDc(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const QvGiRasterImage*,
                         const QvGePoint2d*, std::uint32_t, bool, double, double, double) override {}
  void drawMetafileDc(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const QvRxObject*, bool,
                      bool) override {}
};

// The viewport geometry of a ViewportDrawFor: its polylines, polygons, texts and nested
// drawables go to the draw's recorder.
template <class Recorder>
class ViewportPaths : public ViewportDrawsNothing {
 public:
  // Only the reference is stored and the recorder is not used here, so it may be bound while the
  // owning draw is still being constructed. The recorder has to outlive this object.
  explicit ViewportPaths(Recorder& recorder) : recorder_(recorder) {}
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d* normal,
                    std::int32_t marker) override {
    recorder_.drawPolyline(count, points, normal, marker);
  }
  void drawPolygon(std::int32_t count, const QvGePoint3d* points) override { recorder_.drawPolygon(count, points); }
  void drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal, const QvGeVector3d& direction,
                      const char16_t* text, std::int32_t length, bool raw, const QvGiTextStyle& style) override {
    recorder_.drawTextStyled(position, normal, direction, text, length, raw, style);
  }
  // The drawable is handed over whole; whether its contents are drawn in turn is up to the
  // recorder.
  void drawDrawable(const QvGiDrawable* drawable) override { recorder_.drawDrawable(drawable); }

 private:
  Recorder& recorder_;
};

// Ties one recorder to both ways of drawing: the primitive sink is the recorder's own, and the
// viewport geometry passes its calls on to the same recorder, so a test finds the results in one
// place.
template <class Recorder>
class ViewportDrawFor : public QvGiViewportDraw {
 public:
  // The arguments after the viewport go to the recorder's constructor as lvalues, so it has to
  // accept them in that form.
  template <class... Args>
  explicit ViewportDrawFor(QvDbStub* viewport, Args&&... args) : viewportId(viewport), recorder(args...) {}
  // The test owns the draw, so references are not counted and releasing one never deletes it.
  void addReference() override {}
  void releaseReference() override {}
  long referenceCount() const override { return 1; }
  std::uint32_t regenerationKind() const override { return recorder.regenerationKind(); }
  bool isDrawAborted() const override { return false; }
  QvGiSubEntityTraits& subEntityTraits() override { return recorder.subEntityTraits(); }
  QvGiGeometry& primitiveSink() override { return recorder.primitiveSink(); }
  double deviation(std::uint32_t, const QvGePoint3d&) const override { return 0.0; }
  std::int32_t isolinesCount() const override { return 4; }
  QvGiContext* context() const override { return recorder.context(); }
  // There is no viewport object to return a reference to, so asking for one raises; code under
  // test has to work from the object id instead.
  QvGiViewport& viewport() const override { qvRaise(eQvNotApplicable); }
  QvGiViewportGeometry& viewportGeometry() override { return paths; }
  QvDbStub* viewportObjectId() const override { return viewportId; }

  QvDbStub* viewportId;
  Recorder recorder;
  // Bound to the recorder of this very object, so a memberwise copy would go on drawing into the
  // recorder of the object it was copied from.
  ViewportPaths<Recorder> paths{recorder};
};
