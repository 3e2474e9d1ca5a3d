// The plot generator: the stage that makes geometry look as a plot style asks. What reaches it
// is first reduced to polylines and polygons by its simplifier; lines then get the style's
// physical width (thin up to 1.25 output units, else filled quadrilaterals per segment with
// round ends and joins as filled discs), its plot-style linetype, and unfilled polygons either
// a wide outline or one of eight fill patterns. Meshes and shells with per-vertex colours,
// raster images and metafiles pass unchanged. The 31 plot-style linetypes are a process-wide
// table that the graphics module builds when it starts (qvBuildPlotStyleLinetypes).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/ge/hatch/hatch_pattern_line.h"
#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/simplifier/geometry_simplifier.h"
#include "kit/gi/simplifier/linetype_applier.h"

// The plot style a drawable is drawn with. Only the linetype, fill style, end style and
// lineweight change what the generator draws; the others are carried.
struct QvPsPlotStyleRecord {
  // No plot-style linetype: lines keep their own pattern.
  static constexpr std::int16_t kNoLinetype = 31;
  static constexpr std::int16_t kFirstFillPattern = 65;
  static constexpr std::int16_t kLastFillPattern = 72;

  std::uint32_t color = 0xC2FFFFFFu;  // a true colour, white
  std::int16_t physicalPen = 0;
  std::uint8_t flags = 0;
  std::int16_t screening = 100;
  std::int16_t virtualPen = -1;
  std::int16_t ditherPen = -1;
  std::int16_t linetype = kNoLinetype;  // 0 and 31: none
  std::int16_t fillStyle = 73;          // 65 to 72 a fill pattern; others as the traits say
  std::int16_t endStyle = 4;            // 0 square-cut ends; anything else round
  std::int16_t joinStyle = 5;           // carried: every join is round
  double linetypeScale = 0.0;
  double lineweight = -1.0;  // millimetres; negative keeps lines thin
};

// The process-wide plot-style linetypes (31 records, index 0 continuous); empty until built.
const std::vector<QvGiLinetypePattern>& qvPlotStyleLinetypes();
void qvBuildPlotStyleLinetypes();
void qvClearPlotStyleLinetypes();

class QvGiPlotGenerator : public QvGiConveyorNodeImpl, public QvGiGeometrySimplifier {
  QV_RX_DECLARE_MEMBERS(QvGiPlotGenerator)

  QvGiPlotGenerator();

  void attachDeviation(const QvGiDeviation* deviation) { setDeviation(deviation); }
  void setDeviationTable(const QvGiDeviationTable& table) { setDeviation(table); }
  // Only a change re-points the sources: at the stage when enabled, at its sink when not.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // Output units per inch (48 at first). Rebuilds the fill patterns; the linetype scale and
  // the width follow at the next setPlotStyle.
  double resolution() const { return resolution_; }
  void setResolution(double resolution);
  // The style in force from now on. A linetype other than 0 and 31 must index the plot-style
  // linetype table: code 28 (invalid index) otherwise, and then nothing changes.
  void setPlotStyle(const QvPsPlotStyleRecord& style);
  const QvPsPlotStyleRecord& plotStyle() const { return style_; }
  // The line width in output units.
  double width() const { return width_; }
  // The pattern lines of fill style 65 to 72 at the present resolution.
  const std::vector<QvHatchPatternLine>& fillPattern(std::int16_t fillStyle) const;

  void onMesh(std::int32_t rows, std::int32_t columns, const QvGePoint3d* vertices,
              const QvGiEdgeAttributes* edges, const QvGiFaceAttributes* faces,
              const QvGiVertexAttributes* vertexData) override;
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t faceListLength,
               const std::int32_t* faceList, const QvGiEdgeAttributes* edges,
               const QvGiFaceAttributes* faces, const QvGiVertexAttributes* vertexData) override;
  void onRasterImage(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                     const QvGiRasterImage* image, const QvGePoint2d* boundary,
                     std::uint32_t boundaryCount, bool transparency, double brightness,
                     double contrast, double fade) override;
  void onMetafile(const QvGePoint3d& origin, const QvGeVector3d& u, const QvGeVector3d& v,
                  const QvRxObject* metafile, bool deviceAligned, bool clippingAllowed) override;

  void polylineOut(std::int32_t count, const QvGePoint3d* points) override;
  void polygonAsShell(std::int32_t count, const QvGePoint3d* points,
                      const QvGeVector3d* normal) override;

 protected:
  QvGiConveyorGeometry* intakeGeometry() override { return enabled_ ? this : nullptr; }

 private:
  friend class QvPsSegTaker;
  friend class QvPsSegTakerLW;
  friend class QvPsSegTakerLWC;
  friend class QvPsDashTaker;

  bool hasLinetype() const;
  bool isWide() const { return width_ > 1.25; }
  // The filled disc of diameter width at the point.
  void disc(const QvGePoint3d& center);
  // Quadrilaterals per segment, discs at the round ends and at joins between segments both at
  // least half the width long; a thin polyline up to 1.25 units.
  void drawWidePolyline(std::int32_t count, const QvGePoint3d* points, bool closed, bool startCap,
                        bool endCap);
  // The curve between from and to (its own vertices) as a wide open polyline.
  void drawDash(const QvGeCurve3d& curve, double from, double to, bool startCap, bool endCap);
  void hatchPolygon(std::int32_t count, const QvGePoint3d* points);
  void buildFillPatterns();

  bool enabled_ = true;
  double resolution_ = 48.0;
  QvPsPlotStyleRecord style_;
  double width_ = 0.0;
  QvGePoint3dArray polylinePoints_, discPoints_, dashPoints_;
  std::array<std::vector<QvHatchPatternLine>, 8> fillPatterns_;
  QvGiLinetypeApplier applier_;
};
