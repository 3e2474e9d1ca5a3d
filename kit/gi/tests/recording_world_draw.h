// A world draw for tests that records the polylines it is given, each point taken through the
// model transforms pushed at the time ("L x,y x,y ..."), with the thickness the traits held
// while it was drawn, and the styled texts handed to it. Everything else is dropped.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/gi/tests/world_draw_stub.h"
#include "kit/gi/text_style.h"

// Hand one to drawing code and read the public vectors afterwards. drawn and thicknesses grow
// together, so an index means the same polyline in both. Nothing is cleared between draws, so use
// a fresh object or empty them yourself.
class QvGiRecordingWorldDraw : public QvGiWorldDrawStub {
 public:
  struct StyledText {
    QvGePoint3d position;
    QvGeVector3d normal, direction;
    // Built from the bare character pointer, so it runs to the terminator; the count given by the
    // caller is kept beside it and does not shorten it.
    std::u16string text;
    std::int32_t count = 0;
    bool raw = false;
    QvGiTextStyle style;
  };

  // Drawing code may choose its output by this value, so set kind before drawing.
  std::uint32_t regenerationKind() const override { return kind; }
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                    std::int32_t) override {
    std::string line = "L";
    for (std::int32_t i = 0; i < count; ++i) {
      // A copy, because the caller's points are const and are transformed step by step here.
      QvGePoint3d p = points[i];
      // The transform pushed last is applied first. With a move by 10 in x pushed and then a
      // scaling by 2, the point 1,0 becomes 2,0 and then 12,0; the other order would give 22,0.
      for (auto m = stack.rbegin(); m != stack.rend(); ++m) p.applyTransform(*m);
      // z is left out, so polylines that differ only in height give the same text.
      line += " " + number(p.x) + "," + number(p.y);
    }
    drawn.push_back(line);
    // Read at once, since the traits may hold another thickness by the time the test looks.
    thicknesses.push_back(subEntityTraits().thickness());
  }
  void pushModelTransform(const QvGeTransform3d& m) override { stack.push_back(m); }
  // Needs a matrix from an earlier pushModelTransform; pop_back on an empty vector is undefined.
  void popModelTransform() override { stack.pop_back(); }
  void drawTextStyled(const QvGePoint3d& position, const QvGeVector3d& normal,
                      const QvGeVector3d& direction, const char16_t* characters,
                      std::int32_t count, bool raw, const QvGiTextStyle& style) override {
    texts.push_back({position, normal, direction, characters, count, raw, style});
  }
  void pushModelTransformByNormal(const QvGeVector3d&) override {}
  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override {}
  void drawCircle3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&) override {}
  void drawCircle(const QvGePoint3d&, double, const QvGeVector3d&) override {}
  void drawArc3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&,
                      std::int32_t) override {}
  void drawArc(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d&, double,
               std::int32_t) override {}
  void drawPolygon(std::int32_t, const QvGePoint3d*) override {}
  void drawXline(const QvGePoint3d&, const QvGePoint3d&) override {}
  void drawRay(const QvGePoint3d&, const QvGePoint3d&) override {}
  // Clipping is not applied, so polylines are recorded at full length even inside a clip boundary.
  void pushClipBoundary(const QvGiClipBoundary&) override {}
  void popClipBoundary() override {}
  // Not turned into an "L" line: only what arrives through drawPolyline shows up in drawn.
  void drawPline(const QvGiPolyline&, std::uint32_t, std::uint32_t) override {}
  void drawMesh(std::int32_t, std::int32_t, const QvGePoint3d*, const QvGiEdgeAttributes*,
                const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {}
  void drawShell(std::int32_t, const QvGePoint3d*, std::int32_t, const std::int32_t*,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                 const QvGiVertexAttributes*) override {}
  void drawText(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, double, double,
                double, const QvString&) override {}
  void drawNurbs(const QvGeNurbCurve3d&) override {}
  void drawEllipArc(const QvGeEllipArc3d&, const QvGePoint3d*, std::int32_t) override {}
  // The drawable is not opened, so lines it would draw itself do not appear.
  void drawDrawable(const QvGiDrawable*) override {}
  void drawWorldLine(const QvGePoint3d&, const QvGePoint3d&) override {}

  // Rounded to 1e-6, "%g".
  static std::string number(double value) {
    char text[32];
    // Rounding hides small floating-point noise. A value such as -0.0000001 rounds to negative
    // zero, which "%g" would print as "-0"; the comparison with 0.0 also holds for negative zero
    // and replaces it.
    const double rounded = std::round(value * 1e6) / 1e6;
    // "%g" keeps six significant digits, so 1234567.5 is written as 1.23457e+06 and large
    // coordinates compare only coarsely.
    std::snprintf(text, sizeof text, "%g", rounded == 0.0 ? 0.0 : rounded);
    return text;
  }

  std::uint32_t kind = 0;
  std::vector<QvGeTransform3d> stack;
  std::vector<std::string> drawn;
  std::vector<double> thicknesses;
  std::vector<StyledText> texts;
};
