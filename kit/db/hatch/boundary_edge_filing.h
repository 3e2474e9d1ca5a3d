// The records of one hatch boundary edge (line, circular arc, elliptic arc, spline) and of one
// polyline loop, in the DWG and in the DXF form. Each call files exactly the fields of its curve;
// the loop record writes the type code in front. Readers fill a curve just made with its default
// constructor; the curve's own set operations report degenerate input (QvError 5, 144, 147).
// A DXF reader finding another group where a count announces one of its own throws 69
// (counted_dxf_groups.h), that group left to be read. A DXF spline edge without control points
// but with fit points is the cubic through them (as a 3D curve of fit data makes it), open
// whatever its periodic flag says, its fit data kept beside with that flag, which both forms
// write back; control data the curve refuses, or fit points that give no curve, throw 69 too,
// so that the hatch alone is refused.
//
// Circular arcs are written by their direction's angles: a clockwise arc by its negated polar
// angles, the start brought into [0, 2 pi) and the end the start plus the sweep. Elliptic arcs
// keep their parameters in DWG and polar angles in DXF. Splines carry fit data from the 2010
// format on; a hatch's loop reads them from a DXF file of any version.
#pragma once

#include <memory>
#include <optional>

#include "kit/ge/circ_arc2d.h"
#include "kit/ge/ellip_arc2d.h"
#include "kit/ge/line2d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/polyline2d.h"
#include "kit/rx/error.h"

class QvDbDwgFiler;
class QvDbDxfFiler;

// The edge type code of the loop records: 1 line, 2 circular arc, 3 elliptic arc, 4 spline;
// 0 for any other kind of curve (written 255 in DWG, -1 in DXF, with no data after it).
int qvHatchEdgeType(const QvGeCurve2d& edge);
// The type code and record of one edge.
void qvWriteDwgEdge(QvDbDwgFiler* filer, const QvGeCurve2d& edge);
void qvWriteDxfEdge(QvDbDxfFiler* filer, int typeGroup, const QvGeCurve2d& edge);
// A new edge of the type code read, filled from the record; null for another code (nothing
// more is read for it).
std::unique_ptr<QvGeCurve2d> qvReadDwgEdge(QvDbDwgFiler* filer, int type);
std::unique_ptr<QvGeCurve2d> qvReadDxfEdge(QvDbDxfFiler* filer, int type);
// An edge of a hatch's boundary loop from its type on, in a file of any version: a spline
// edge's fit data read where they stand after its control points (other programs write them in
// any version, or leave them out in any), under their count (97) or as tangents alone (12, 13).
// Behind the loop's last edge (last) a count may be the loop's source count instead: read, it
// is answered in sourceCount.
std::unique_ptr<QvGeCurve2d> qvReadDxfLoopEdge(QvDbDxfFiler* filer, int type, bool last,
                                               std::optional<std::int32_t>& sourceCount);

void qvWriteDwgLineEdge(QvDbDwgFiler* filer, const QvGeLineSeg2d& edge);
void qvReadDwgLineEdge(QvDbDwgFiler* filer, QvGeLineSeg2d& edge);
void qvWriteDwgCircArcEdge(QvDbDwgFiler* filer, const QvGeCircArc2d& edge);
void qvReadDwgCircArcEdge(QvDbDwgFiler* filer, QvGeCircArc2d& edge);
void qvWriteDwgEllipArcEdge(QvDbDwgFiler* filer, const QvGeEllipArc2d& edge);
void qvReadDwgEllipArcEdge(QvDbDwgFiler* filer, QvGeEllipArc2d& edge);
void qvWriteDwgSplineEdge(QvDbDwgFiler* filer, const QvGeNurbCurve2d& edge);
// Counts above what the record has left: 83.
void qvReadDwgSplineEdge(QvDbDwgFiler* filer, QvGeNurbCurve2d& edge);
void qvWriteDwgPolylineLoop(QvDbDwgFiler* filer, const QvGePolyline2d& loop);
void qvReadDwgPolylineLoop(QvDbDwgFiler* filer, QvGePolyline2d& loop);

// The vertex part of a polyline loop: the count, then each vertex followed by its bulge when
// bulged (0 for a vertex without one). A reader drops a repeated closing vertex of a closed loop.
void qvWriteDwgPolylineVertices(QvDbDwgFiler* filer, const QvGePolyline2d& loop, bool bulged);
void qvReadDwgPolylineVertices(QvDbDwgFiler* filer, QvGePolyline2d& loop, bool bulged);
void qvWriteDxfPolylineVertices(QvDbDxfFiler* filer, const QvGePolyline2d& loop, bool bulged);
void qvReadDxfPolylineVertices(QvDbDxfFiler* filer, QvGePolyline2d& loop, bool bulged);

void qvWriteDxfLineEdge(QvDbDxfFiler* filer, const QvGeLineSeg2d& edge);
void qvReadDxfLineEdge(QvDbDxfFiler* filer, QvGeLineSeg2d& edge);
void qvWriteDxfCircArcEdge(QvDbDxfFiler* filer, const QvGeCircArc2d& edge);
void qvReadDxfCircArcEdge(QvDbDxfFiler* filer, QvGeCircArc2d& edge);
void qvWriteDxfEllipArcEdge(QvDbDxfFiler* filer, const QvGeEllipArc2d& edge);
void qvReadDxfEllipArcEdge(QvDbDxfFiler* filer, QvGeEllipArc2d& edge);
// From 2010 on the fit count (97), then the fit points and both end tangents; the tangents
// also follow a count of 0 when either is given (longer than 1e-10).
void qvWriteDxfSplineEdge(QvDbDxfFiler* filer, const QvGeNurbCurve2d& edge);
// The fit data are read from files of 2010 on, under their count.
void qvReadDxfSplineEdge(QvDbDxfFiler* filer, QvGeNurbCurve2d& edge);
void qvWriteDxfPolylineLoop(QvDbDxfFiler* filer, const QvGePolyline2d& loop);
void qvReadDxfPolylineLoop(QvDbDxfFiler* filer, QvGePolyline2d& loop);

// The DXF angle of an ellipse parameter t for axis ratio r, and back.
double qvEllipseAngleOfParameter(double t, double ratio);
double qvEllipseParameterOfAngle(double angle, double ratio);

// Whether code is one of the errors the curves' set operations report for the data of an edge
// (5, 144, 147): a DWG reading drops such an edge, a DXF reading refuses its hatch.
bool qvIsEdgeGeometryError(QvResultCode code);

// A count read from a DWG record: 83 when negative or above the units the record has left.
std::int32_t qvReadDwgCount(QvDbDwgFiler* filer);
std::int32_t qvReadDwgShortCount(QvDbDwgFiler* filer);
