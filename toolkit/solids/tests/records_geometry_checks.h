// Checks that the curve and surface records of a parsed text agree with its topology.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolkit/solids/geometry/torus.h"
#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/topology_records.h"
#include "toolkit/solids/tests/sat_test_support.h"

inline std::string recordsTypeName(const c_Surface* surface) {
  return surface != nullptr ? surface->typeName() : "-";
}

// How far p lies from the surface: the plane's or the torus's distance, the quadric's
// equation value; 0 (not measured) for other surfaces.
inline double recordsOffSurface(const c_Surface& surface, const aPoint& p) {
  if (const auto* plane = dynamic_cast<const c_Plane*>(&surface)) return std::fabs(plane->signedDistance(p));
  if (const auto* torus = dynamic_cast<const c_Torus*>(&surface)) {
    const aVector d = p - torus->getCentre();
    const double height = dot(d, torus->getAxis());
    const double ring = (d - height * torus->getAxis()).length() - torus->getMajorRadius();
    return std::fabs(std::sqrt(ring * ring + height * height) - torus->getMinorRadius());
  }
  const auto* quadric = dynamic_cast<const c_QuadricSurface*>(&surface);
  if (quadric == nullptr) return 0;
  QuadricCoefficients q;
  quadric->algebraicCoefficients(q);
  return std::fabs(q.valueAt(p));
}

// The surface types of a text's faces and the curve types of its edges, in record order.
struct RecordsTypeNames {
  std::string surfaces, curves;
};

// Every curve and surface record that has geometry is consistent with the topology: the
// vertices lie on the edge's curve and the face's surface (within tolerance), a vertex
// classifies as the edge's start or end, the inner point lies on the curve inside the edge,
// and a coedge's tangent points along its run. Answers the type names met.
inline RecordsTypeNames recordsExpectConsistentGeometry(const ParsedSat& sat, double tolerance = 1e-9) {
  std::string surfaces, curves;
  for (acis_Face* face : sat.all<acis_Face>()) {
    surfaces += (surfaces.empty() ? "" : " ") + recordsTypeName(face->glentSurface());
    const c_Surface* surface = face->glentSurface();
    if (surface == nullptr) continue;
    for (acis_Loop* loop = face->loop; loop != nullptr; loop = loop->next) {
      forEachCoEdgeOfRing(loop->coEdge, [&](acis_CoEdge* coEdge) {
        const aPoint p = coEdge->edge->startVertex->position();
        EXPECT_LT(recordsOffSurface(*surface, p), tolerance) << surface->typeName();
        EXPECT_GT(face->surface->normalAt(p).length(), 0.99);
      });
    }
  }
  // A coedge's tangent points along its run: from its edge's start vertex to the end
  // one, or from the end one back when the coedge is reversed.
  for (acis_CoEdge* coEdge : sat.all<acis_CoEdge>()) {
    const acis_Edge* edge = coEdge->edge;
    aPoint inner;
    if (edge->startVertex == edge->endVertex || !edge->innerPoint(inner)) continue;
    const bool reversed = coEdge->sense == 1;
    const aPoint from = (reversed ? edge->endVertex : edge->startVertex)->position();
    const aPoint to = (reversed ? edge->startVertex : edge->endVertex)->position();
    EXPECT_GT(dot(coEdge->tangentAt(inner), to - from), 0) << "coedge " << coEdge->sequence;
  }
  for (acis_Edge* edge : sat.all<acis_Edge>()) {
    const c_Curve* curve = edge->glentCurve();
    curves += std::string(curves.empty() ? "" : " ") + (curve != nullptr ? curve->typeName() : "-");
    if (curve == nullptr) continue;
    const aPoint start = edge->startVertex->position(), end = edge->endVertex->position();
    EXPECT_TRUE(edge->curve->contains(start) && edge->curve->contains(end));
    const int closed = edge->startVertex == edge->endVertex ? ecOnStartAndEndV : -1;
    EXPECT_EQ(edge->classifyPoint(start), closed >= 0 ? closed : ecOnStartV);
    EXPECT_EQ(edge->classifyPoint(end), closed >= 0 ? closed : ecOnEndV);
    aPoint inner;
    EXPECT_TRUE(edge->innerPoint(inner));
    EXPECT_TRUE(edge->curve->contains(inner));
    // A closed edge's inner point is at the middle of the curve's range, which may be its
    // vertex.
    if (closed < 0) EXPECT_EQ(edge->classifyPoint(inner), ecIn) << edgeClassName(edge->classifyPoint(inner));
  }
  return {surfaces, curves};
}
