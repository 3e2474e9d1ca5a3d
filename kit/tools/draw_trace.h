// Draws a drawing's model space through the kit's vectorizer and geometry simplifier, fitted to
// the drawn content on the device rectangle 0,0 .. 10000,7071, and writes one line per device
// call in hctdraw's form: color, lineweight, moveTo, lineTo, polygon.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "kit/db/core/ids/object_id.h"

class QvDbDatabase;
class QvGeExtents3d;
class QvGsBaseVectorizeView;

// The model-space entities of these kinds (every kind when empty), in drawing order.
std::vector<QvDbObjectId> qvModelSpaceEntityIds(QvDbDatabase& database,
                                                const std::set<std::string>& kinds = {});
// The extents of what the entities draw, through the vectorizer; false when nothing is drawn.
bool qvDrawnExtents(QvDbDatabase& database, const std::vector<QvDbObjectId>& ids,
                    QvGeExtents3d& extents);

// kinds: the DXF record names of the entities drawn ("LINE", "ARC", ...); empty: every kind.
void qvDrawModelSpaceTrace(QvDbDatabase& database, std::ostream& out,
                           const std::set<std::string>& kinds = {});
// The entities of ids but rays and construction lines: what has extents to fit a view to
// (what is left of an endless line spans whatever field cuts it).
std::vector<QvDbObjectId> qvBoundedEntityIds(const std::vector<QvDbObjectId>& ids);
// Fits the view's camera as the direct path fits its page: the extents measured give the scale
// curves are sampled for (one device unit), and the camera is then fitted to the chords drawn
// at that scale. The deviation, in device units of the fitted view, that samples curves as
// the first drawing did.
double qvFitViewToChords(QvGsBaseVectorizeView& view, const QvGeExtents3d& extents);
// The same through a graphics-system view: its camera fitted to the extents of what is drawn,
// its root drawables the entities, its conveyor delivering device coordinates to the printer.
void qvDrawModelSpaceTraceGs(QvDbDatabase& database, std::ostream& out,
                             const std::set<std::string>& kinds = {});

// The layouts as hctdraw lists them: "Model", then every paper layout whose block record
// opens and holds a viewport, in the order the layout dictionary keeps them.
std::vector<QvDbObjectId> qvDrawnLayouts(QvDbDatabase& database, std::vector<std::string>* names = nullptr);
// The layout that name selects as hctdraw selects it (the layout's name, "LAYOUT i" or
// "LAYOUTi", without regard to case, i its place in that list); the null id when none does.
QvDbObjectId qvFindDrawnLayout(QvDbDatabase& database, const std::string& name);
// The sheet view of a paper layout framed as the converter frames it: by the extents the
// layout keeps, else by what the sheet draws.
void qvFrameLayoutSheet(QvGsBaseVectorizeView& sheet, QvDbObjectId layout);
// Device units a millimetre of lineweight is wide on a paper layout's sheet (a drawing of
// imperial measurement draws its sheet in inches).
double qvLayoutLineweightUnits(QvDbDatabase& database, QvGsBaseVectorizeView& sheet);
// A paper layout drawn through its layout helper on the device rectangle 0,0 .. 10000,7071:
// the sheet's entities, then the model space each visible viewport shows, cut to the
// viewport's place on the sheet.
void qvDrawLayoutTrace(QvDbDatabase& database, QvDbObjectId layout, std::ostream& out,
                       const std::set<std::string>& kinds = {});
