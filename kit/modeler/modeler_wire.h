// The wires drawing files keep beside a body: polylines, circles and arcs through points and
// references to the edge curves of the edges body, each with a colour and a selection marker,
// and the silhouettes kept per view. Their DWG form, wires of more than 255 points thinned.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/ge/point3d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/color_word.h"

// The placement a wire may carry: its frame, a scale and three flags filed as they are.
struct QvDbModelerWireTransform {
  QvGeVector3d xAxis;
  QvGeVector3d yAxis;
  QvGeVector3d zAxis;
  QvGePoint3d origin;
  double scale = 1.0;
  bool flags[3] = {false, false, false};
};

struct QvDbModelerWire {
  QvDbModelerWire() { QvCmColorWord::setMethodOf(color, kQvColorNone); }
  QvDbModelerWire(const QvDbModelerWire& other);
  QvDbModelerWire& operator=(const QvDbModelerWire& other);
  QvDbModelerWire(QvDbModelerWire&&) = default;
  QvDbModelerWire& operator=(QvDbModelerWire&&) = default;

  // 1 a polyline through points, 2 a circle and 3 an arc through three points, 4 the edge
  // curve acisIndex of the edges body.
  std::uint8_t type = 0;
  std::int32_t selectionMarker = -1;
  std::uint32_t color;
  std::int32_t acisIndex = -1;
  std::vector<QvGePoint3d> points;
  std::unique_ptr<QvDbModelerWireTransform> transform;
};

// A silhouette kept for one viewport and view. Files key it by the viewport's place among the
// viewports of the current space; drawing keys it by the viewport's id, which is not filed.
struct QvDbModelerSilhouette {
  std::int32_t viewportIndex = 0;
  QvDbObjectId viewportId;
  bool wiresChecked = false;  // the wires passed the colour check
  QvGePoint3d cameraPosition;
  QvGePoint3d cameraTarget;
  QvGeVector3d upVector;
  bool isPerspective = false;
  std::vector<QvDbModelerWire> wires;
  QvGeTransform3d transform;  // applied to the wires when they are written
};

// Every wire of every silhouette given the colour word; the silhouettes replay without the
// colour check.
void qvSetSilhouettesColor(std::vector<QvDbModelerSilhouette>& silhouettes, std::uint32_t word);

// The indices of the points of a wire of count points that DWG keeps: all up to 255, else
// every step-th (step the ceiling of (count + 1) / 255) below the last and the last.
std::vector<std::size_t> qvModelerWirePointsKept(std::size_t count);

// One wire, read into a wire in its reading state; 83 for a point count the record cannot hold.
void qvReadModelerWire(QvDbDwgFiler* filer, QvDbModelerWire& wire);
// One wire, through transform when one is given.
void qvWriteModelerWire(QvDbDwgFiler* filer, const QvDbModelerWire& wire, const QvGeTransform3d* transform);

// A list of wires: an Int32 count (83 when the record cannot hold it) and the wires.
void qvReadModelerWires(QvDbDwgFiler* filer, std::vector<QvDbModelerWire>& wires);
void qvWriteModelerWires(QvDbDwgFiler* filer, const std::vector<QvDbModelerWire>& wires,
                         const QvGeTransform3d& transform);

void qvReadModelerSilhouette(QvDbDwgFiler* filer, QvDbModelerSilhouette& silhouette);
void qvWriteModelerSilhouette(QvDbDwgFiler* filer, const QvDbModelerSilhouette& silhouette);

// A count of entries of at least unitsEach units each read as Int32: 83 when negative or more
// than the record's units left can hold.
std::int32_t qvReadModelerCount(QvDbDwgFiler* filer, std::uint64_t unitsEach);
