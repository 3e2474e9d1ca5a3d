// Drawing curve entities chained into closed planar loops of kit curves, the loops from which
// the modeler's creator builds regions.
#pragma once

#include <memory>
#include <vector>

#include "kit/ge/curve3d.h"
#include "kit/rx/result_codes.h"

class QvDbEntity;

using QvGeCurveLoop = std::vector<std::unique_ptr<QvGeCurve3d>>;

// The entities in order, each starting where the one before ended: a chain closes when an
// entity ends where the chain began and then goes to loops. 5 when a closed chain does not lie
// in one plane (no loop handed out); an entity that starts away from the previous end stops
// the chaining with the loops closed so far; a chain left open is dropped. Entities of other
// kinds give no curve and keep the previous points.
QvResultCode qvChainCurveEntities(const std::vector<QvDbEntity*>& entities, std::vector<QvGeCurveLoop>& loops);

// An angle of an ellipse turned into the angle the other of entity and kit curve measures: 0
// and a whole turn kept, else the angle of the point on the stretched circle, in the same turn
// as the given one.
double qvEllipseAngle(double angle, double ratio);
