// QvGiPolyline: a lightweight polyline as the drawing interfaces carry it. The lightweight
// polyline entity answers it with its vertices, bulges, widths, closure, plane, elevation and
// thickness; the stages read its segments one at a time. A kit class without a creation
// function (only its implementations make objects).
#pragma once

#include <cstdint>

#include "kit/ge/circ_arc2d.h"
#include "kit/ge/circ_arc3d.h"
#include "kit/ge/line2d.h"
#include "kit/ge/line3d.h"
#include "kit/rx/rx_members.h"

class QvGiPolyline : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGiPolyline)
  // What segmentKindAt answers.
  enum SegmentKind : std::int32_t {
    kLine = 0,
    kArc = 1,
    kCoincidentVertices = 2,
    kSinglePoint = 3,
    kPastTheEnd = 4,
  };

  virtual std::uint32_t vertexCount() const = 0;
  virtual bool closed() const = 0;
  virtual QvGeVector3d planeNormal() const = 0;
  virtual double thicknessValue() const = 0;
  virtual double uniformWidth() const = 0;
  // Some vertex has a start or end width that is not zero.
  virtual bool hasVertexWidths() const = 0;
  // The linetype pattern runs on across vertices.
  virtual bool continuousLinetype() const = 0;
  virtual double elevationValue() const = 0;
  virtual SegmentKind segmentKindAt(std::uint32_t index) const = 0;
  virtual void lineSegment3dAt(std::uint32_t index, QvGeLineSeg3d& segment) const = 0;
  virtual void lineSegment2dAt(std::uint32_t index, QvGeLineSeg2d& segment) const = 0;
  // The arc of segment index placed in space, running from vertex index to the next (round
  // the negated normal for a clockwise bulge); the wide band's widths follow that direction.
  virtual void arcSegment3dAt(std::uint32_t index, QvGeCircArc3d& arc) const = 0;
  virtual void arcSegment2dAt(std::uint32_t index, QvGeCircArc2d& arc) const = 0;
  // The vertex in the polyline's own plane.
  virtual void vertexPoint2dAt(std::uint32_t index, QvGePoint2d& point) const = 0;
  virtual double bulgeAt(std::uint32_t index) const = 0;
  virtual void widthsAt(std::uint32_t index, double& startWidth, double& endWidth) const = 0;
  // The entity behind the description.
  virtual const QvRxObject* sourceEntity() const = 0;
};
