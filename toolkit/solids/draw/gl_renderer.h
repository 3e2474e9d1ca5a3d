// The B-rep renderer: draws one body of a parsed SAT model as lines (every edge of every face
// and wire once) through a GL_Device, after setting the process-wide tolerances from the
// tolerance hint and the model's point box.
#pragma once

#include <array>
#include <memory>

#include "toolkit/solids/geometry/point_vector.h"

class GL_Device;
class SurfaceCurves;
class acis_Body;
class acis_CoEdge;
class acis_Entity;
class acis_Face;
class acis_Intcurve;
class acis_Vertex;
class acis_Wire;

// What the renderer draws and with which colours; the entry fills it from its request.
struct GlRenderOptions {
  bool honourAdeskColour = true;  // colours of "color-adesk-attrib" attributes
  bool honourTslColour = true;    // "colour-tsl-attrib"
  bool honourRgbColour = true;    // "rgb_color-st-attrib"
  bool drawSilhouettes = true;
  int coneIsolines = 4;
  int splineIsolines = 0;
  int rotsurIsolines = 0;
  int sphereIsolines = 4;
  int torusIsolines = 4;
  aVector viewDirection{1, 1, 1};  // normalised by the renderer
  std::array<float, 3> drawingColour{0, 0, 0};
  std::array<float, 3> silhouetteColour{0, 0, 0};
  std::array<float, 3> isolineColour{0, 0, 0};
  int toleranceHint = 5;  // 1 .. 10
};

// The tolerances a hint (1 .. 10; others clamp) gives for a model of bounding radius r (r below
// 0.1 counts as 1), as the straight line through the values at hints 1 and 5 (h <= 5) or 5 and
// 10: angle 1e-5, 0.001, 0.006; distance r 1e-6, r 0.00025 (r 0.0004 for r >= 10), 25 times
// that; unit 1e-8, 1e-6, 1e-3.
struct GlTolerances {
  double angle, distance, distanceSquared, unit;
};
GlTolerances glTolerancesFor(int hint, double radius);

class GL_Renderer {
 public:
  // Keeps the three (the body and device must outlive the renderer) and sets the process-wide
  // tolerances and point tolerance from the options' hint and the model's point box.
  GL_Renderer(acis_Body* body, const GlRenderOptions& options, GL_Device& device);
  virtual ~GL_Renderer();
  GL_Renderer(const GL_Renderer&) = delete;
  GL_Renderer& operator=(const GL_Renderer&) = delete;

  // The body in display list n: newList, the drawing colour, the body's transform on the
  // matrix stack, then every face and wire of its shells. Answers the device's endList.
  int drawBody(int list);
  // The face's edges (each edge once over the whole body) and its isolines and silhouettes,
  // cut where they cross the edges.
  void drawFace(acis_Face* face);
  void drawWire(acis_Wire* wire);
  // The coedge's edge by its curve's kind ("straight", "ellipse", "intcurve"), once: the
  // edge is marked drawn. A reversed edge runs from its end vertex.
  void drawEdge(acis_CoEdge* coedge);
  // Pushes the device's attributes and sends the colours of the chain's colour attributes;
  // answers whether it pushed (popColourAttributes undoes it).
  bool pushColourAttributes(acis_Entity* firstAttribute);
  void popColourAttributes();

  const acis_Face* currentFace() const { return currentFace_; }
  // The view direction in the body's coordinates.
  const aVector& bodyViewDirection() const { return bodyView_; }
  // The model's bounding radius the tolerances were set from.
  double boundingRadius() const { return radius_; }

 private:
  // Cuts the face's surface curves at the coedge's curve, seen against the surface of the
  // face on the edge's other side (or the edge curve's own plane).
  void partitionSurfaceCurves(acis_CoEdge* coedge);

  void setTolerances();
  void drawShells();
  // Draws the intcurve's edge between the two vertices; false when its range is unknown
  // (nothing drawn, the edge stays unmarked).
  bool drawIntcurveEdge(const acis_Intcurve* curve, const acis_Vertex* start, const acis_Vertex* end);

  acis_Body* body_;
  GlRenderOptions options_;
  GL_Device& device_;
  acis_Face* currentFace_ = nullptr;
  int attributeDepth_ = 0;
  aVector bodyView_;
  double radius_ = 1;
  std::unique_ptr<SurfaceCurves> surfaceCurves_;
};
