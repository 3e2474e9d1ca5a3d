// The explode sink for the explodes that want other pieces than the plain one.
//
// - For an R12 file only R12 kinds come out: the entity draws its world drawing alone,
//   construction lines and rays become lines between their two points, a lightweight polyline
//   runs down the conveyor (its thin runs polylines, its arcs arcs, its wide segments faces),
//   elliptical arcs and NURBS curves polylines of as many points as the host's R12 save
//   accuracy asks (segments per quarter turn; per control span for a NURBS curve), finer where
//   the R12 save deviation asks for more.
// - A dimension's block: its definition points leave nothing.
// - A leader: its curve becomes a spline.
#pragma once

#include <cstdint>

#include "kit/db/entities/explode_sink.h"
#include "kit/ge/curve3d.h"

class QvGiDrawObjectForExplodeAsR12 : public QvGiDrawObjectForExplode {
 public:
  // accuracy: segments per quarter turn (at least one); deviation: the largest distance of a
  // chord from its curve (0: none asked for).
  QvGiDrawObjectForExplodeAsR12(std::int16_t accuracy, double deviation)
      : accuracy_(accuracy < 1 ? 1 : accuracy), r12Deviation_(deviation) {}

  void drawEntity(const QvDbEntity& entity) override;
  void drawXline(const QvGePoint3d& first, const QvGePoint3d& second) override;
  void drawRay(const QvGePoint3d& base, const QvGePoint3d& through) override;
  void drawPline(const QvGiPolyline& polyline, std::uint32_t firstSegment, std::uint32_t segmentCount) override;
  void onNurbs(const QvGeNurbCurve3d& curve) override;
  // An open arc as a polyline; a sector (through the centre) or chord as a face when the fill
  // type in force fills, else closed.
  void onEllipArc(const QvGeEllipArc3d& arc, const QvGePoint3d* endPoints, std::int32_t arcKind,
                  const QvGeVector3d* extrusion) override;

 private:
  // At least count points of curve from its start to its end (the deviation's when more).
  QvGePoint3dArray samples(const QvGeCurve3d& curve, std::int64_t count) const;

  std::int16_t accuracy_;
  double r12Deviation_;
};

class QvGiDrawObjectForExplodeDimension : public QvGiDrawObjectForExplode {
 public:
  void drawDrawable(const QvGiDrawable* drawable) override;
};

class QvGiDrawObjectForExplodeLeader : public QvGiDrawObjectForExplode {
 public:
  // A spline of the curve's control data (left out, counted, when the data cannot make one).
  void drawNurbs(const QvGeNurbCurve3d& curve) override;
};
