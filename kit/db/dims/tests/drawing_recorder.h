// A world draw that keeps what dimensions, leaders and frames draw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/ge/nurb_curve.h"
#include "kit/gi/tests/world_draw_stub.h"

using Points = std::vector<QvGePoint3d>;

// Keeps the polylines, polygons (with the fill type they were drawn in), texts, curves and
// nested drawables; fails on any other primitive.
class DrawingRecorder : public QvGiWorldDrawStub {
 public:
  // A test sets the kind before it draws: with kQvGiRegenExtents a frame reports its box through
  // setExtents and leaves the polylines empty.
  std::uint32_t regenerationKind() const override { return kind; }
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, std::int32_t) override {
    // The points are copied, so the record outlives the caller's array.
    polylines.emplace_back(points, points + count);
  }
  void drawPolygon(std::int32_t count, const QvGePoint3d* points) override {
    polygons.emplace_back(points, points + count);
    // The fill type is read while the polygon is drawn, and each polygon overwrites the flag:
    // after several it tells of the last one only.
    filled = fillType() == kQvGiFillAlways;
  }
  void drawNurbs(const QvGeNurbCurve3d&) override { ++curves; }
  void drawDrawable(const QvGiDrawable*) override { ++drawables; }
  // A later call replaces the box instead of growing it.
  void setExtents(const QvGePoint3d& low, const QvGePoint3d& high) override { box = {low, high}; }
  // Points are stored as they arrive, so a pushed transform would leave them in the wrong
  // coordinates. ADD_FAILURE marks the test failed but lets the drawing run on.
  void pushModelTransform(const QvGeTransform3d&) override { ADD_FAILURE(); }
  void pushModelTransformByNormal(const QvGeVector3d&) override { ADD_FAILURE(); }
  void popModelTransform() override { ADD_FAILURE(); }
  void drawCircle3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&) override { ADD_FAILURE(); }
  void drawCircle(const QvGePoint3d&, double, const QvGeVector3d&) override { ADD_FAILURE(); }
  void drawArc3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&, std::int32_t) override {
    ADD_FAILURE();
  }
  void drawArc(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d&, double, std::int32_t) override {
    ADD_FAILURE();
  }
  void drawPline(const QvGiPolyline&, std::uint32_t, std::uint32_t) override { ADD_FAILURE(); }
  void drawMesh(std::int32_t, std::int32_t, const QvGePoint3d*, const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                const QvGiVertexAttributes*) override {
    ADD_FAILURE();
  }
  void drawShell(std::int32_t, const QvGePoint3d*, std::int32_t, const std::int32_t*, const QvGiEdgeAttributes*,
                 const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    ADD_FAILURE();
  }
  void drawTextStyled(const QvGePoint3d& position, const QvGeVector3d&, const QvGeVector3d&, const char16_t* text,
                      std::int32_t length, bool, const QvGiTextStyle&) override {
    // The length bounds the copy, so the text needs no terminator; direction and style are
    // dropped.
    texts.push_back({position, std::u16string(text, std::size_t(length))});
  }
  void drawText(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, double, double, double,
                const QvString&) override {
    ADD_FAILURE();
  }
  void drawXline(const QvGePoint3d&, const QvGePoint3d&) override { ADD_FAILURE(); }
  void drawRay(const QvGePoint3d&, const QvGePoint3d&) override { ADD_FAILURE(); }
  void drawEllipArc(const QvGeEllipArc3d&, const QvGePoint3d*, std::int32_t) override { ADD_FAILURE(); }
  void pushClipBoundary(const QvGiClipBoundary&) override { ADD_FAILURE(); }
  void popClipBoundary() override { ADD_FAILURE(); }
  void drawWorldLine(const QvGePoint3d&, const QvGePoint3d&) override { ADD_FAILURE(); }

  // The path: the polylines after the arrowhead's outline, chained.
  Points path() const {
    Points chained;
    for (const Points& line : polylines) {
      // An outline is told apart by its point count alone, wherever it comes in the order.
      if (line.size() != 2) continue;
      if (chained.empty()) chained.push_back(line[0]);
      // Only the end is added, on the assumption that each line starts where the last one ended:
      // (0,0)-(1,0) and (1,0)-(1,2) give three points, while a gap between two lines would go
      // unnoticed.
      chained.push_back(line[1]);
    }
    return chained;
  }

  std::uint32_t kind = kQvGiRegenStandard;
  // Kept in drawing order, which tests index by. Nothing clears these, so a second drawing into
  // the same recorder appends.
  std::vector<Points> polylines, polygons;
  std::vector<std::pair<QvGePoint3d, std::u16string>> texts;
  // Also false when no polygon was drawn.
  bool filled = false;
  int curves = 0;
  int drawables = 0;
  std::pair<QvGePoint3d, QvGePoint3d> box;
};
