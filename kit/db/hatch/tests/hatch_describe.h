// A hatch's filed fields as text, for tests comparing a hatch with what came back from a record,
// the loops those tests file and the order of a recorded DXF record's groups.
#pragma once

#include <sstream>
#include <string>

#include <numbers>

#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/hatch/hatch.h"
#include "kit/ge/ellip_arc2d.h"
#include "kit/ge/knot_vector.h"
#include "kit/ge/nurb_curve.h"

// Everything a hatch files, as text: two hatches that file alike describe alike.
inline std::string describe(const QvDbHatchImpl& h) {
  std::ostringstream out;
  out.precision(12);
  out << "plane " << h.planeNormal.x << ' ' << h.planeNormal.y << ' ' << h.planeNormal.z << ' ' << h.planeElevation
      << "\npattern " << h.patternName.narrowText() << ' ' << h.patternKind << ' ' << h.solidFill << ' '
      << h.associative << ' ' << h.islandStyle;
  if (!h.solidFill) out << ' ' << h.patternAngle << ' ' << h.patternScale << ' ' << h.patternCrossed;
  for (const QvHatchPatternLine& line : h.patternLines) {
    out << "\n line " << line.angle << ' ' << line.basePoint.x << ' ' << line.basePoint.y << ' ' << line.offset.x
        << ' ' << line.offset.y << " dashes";
    for (const double dash : line.dashes) out << ' ' << dash;
  }
  for (const QvDbHatchImpl::Loop& loop : h.boundaryLoops) {
    out << "\nloop " << loop.loopFlags << " sources " << loop.sourceIds.length();
    if (loop.polyline) {
      out << " closed " << loop.polyline->isClosed();
      for (const QvGePoint2d& v : loop.polyline->vertices()) out << " (" << v.x << ' ' << v.y << ')';
      for (const double b : loop.polyline->bulges()) out << " b" << b;
    }
    if (loop.edges) {
      for (const QvGeCurve2d* edge : *loop.edges) {
        QvGePoint2d start, end;
        edge->hasStartPoint(start);
        edge->hasEndPoint(end);
        const QvGePoint2d middle = edge->evaluatePoint(0.5);
        out << "\n edge " << int(edge->kind()) << " (" << start.x << ' ' << start.y << ") (" << middle.x << ' '
            << middle.y << ") (" << end.x << ' ' << end.y << ')';
      }
    }
  }
  if (h.hasDerivedLoop()) out << "\npixel " << h.pixelSize;
  out << "\nseeds";
  for (const QvGePoint2d& p : h.seedPoints) out << " (" << p.x << ' ' << p.y << ')';
  return out.str();
}

// A closed edge loop of a line, a circular arc, an elliptic arc and a spline.
inline QvHatchEdgeList squareEdges() {
  QvHatchEdgeList edges;
  edges.append(new QvGeLineSeg2d(QvGePoint2d(0, 0), QvGePoint2d(10, 0)));
  edges.append(new QvGeCircArc2d(QvGePoint2d(10, 5), 5.0, -std::numbers::pi / 2, std::numbers::pi / 2));
  QvGeEllipArc2d* ellipse = new QvGeEllipArc2d();
  ellipse->set(QvGePoint2d(5, 10), QvGeVector2d(1, 0), QvGeVector2d(0, 1), 5.0, 2.0, 0.0, std::numbers::pi);
  edges.append(ellipse);
  QvGeNurbCurve2d* spline = new QvGeNurbCurve2d();
  QvGePoint2dArray points;
  for (const QvGePoint2d p : {QvGePoint2d(0, 10), QvGePoint2d(-1, 7), QvGePoint2d(-1, 3), QvGePoint2d(0, 0)})
    points.append(p);
  QvArray<double> knots;
  for (const double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  spline->setDefinition(3, QvGeKnotVector(knots), points, QvGeDoubleArray());
  edges.append(spline);
  return edges;
}

// A closed square polyline with one bulged side.
inline QvGePolyline2d bulgedSquare() {
  QvGePolyline2d polyline;
  for (const QvGePoint2d p : {QvGePoint2d(20, 0), QvGePoint2d(30, 0), QvGePoint2d(30, 10), QvGePoint2d(20, 10)})
    polyline.vertices().append(p);
  for (const double b : {0.0, 0.4, 0.0, 0.0}) polyline.bulges().append(b);
  polyline.setClosed(true);
  return polyline;
}

// A predefined pattern with two line families, an outer edge loop, a derived polyline loop,
// a plane off the world's and two seed points.
inline QvSmartPtr<QvDbHatch> filedPatternHatch() {
  using QvDbHatchPtr = QvSmartPtr<QvDbHatch>;
  QvDbHatchPtr hatch = QvDbHatch::newInstance();
  hatch->assignPattern(QvDbHatchImpl::kPredefined, u"ANSI37,_O");
  hatch->assignPatternAngle(0.25);
  hatch->assignPatternScale(2.0);
  QvArray<QvHatchPatternLine> lines;
  QvHatchPatternLine first;
  first.angle = 0.25;
  first.offset = QvGeVector2d(-0.5, 3.0);
  QvHatchPatternLine second = first;
  second.angle = 1.25;
  second.basePoint = QvGePoint2d(1, 2);
  second.dashes.append(1.5);
  second.dashes.append(-0.5);
  second.dashes.append(0.0);
  lines.append(first);
  lines.append(second);
  hatch->assignPatternLines(lines);
  QvHatchEdgeList edges = squareEdges();
  hatch->addBoundaryLoop(QvDbHatchImpl::kExternal | QvDbHatchImpl::kOutermost, edges);
  hatch->addBoundaryLoop(QvDbHatchImpl::kDerived, bulgedSquare());
  hatch->hatchImpl()->pixelSize = 0.125;
  hatch->assignNormal(QvGeVector3d(0, 0, -1));
  hatch->assignElevation(4.5);
  QvArray<QvGePoint2d> seeds;
  seeds.append(QvGePoint2d(1, 1));
  seeds.append(QvGePoint2d(25, 5));
  hatch->assignSeedPoints(seeds);
  return hatch;
}

// The group codes a recording holds after its last subclass marker, in order.
inline std::string groupsAfterMarker(const RecordingDxfFilerBase& filer) {
  std::size_t first = 0;
  for (std::size_t i = 0; i < filer.items.size(); ++i)
    if (filer.items[i].code == 100) first = i + 1;
  std::string groups;
  for (std::size_t i = first; i < filer.items.size(); ++i)
    groups += (groups.empty() ? "" : " ") + std::to_string(filer.items[i].code);
  return groups;
}
