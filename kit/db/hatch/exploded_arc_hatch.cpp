/*
 * Chains the region's arc and its closing lines end to start, so that the loop ends where it
 * began, at region.start.
 */
#include "kit/db/hatch/exploded_arc_hatch.h"

#include "kit/db/hatch/hatch.h"
#include "kit/ge/circ_arc2d.h"
#include "kit/ge/line2d.h"

QvDbEntityPtr qvSolidHatchOfArcRegion(const QvExplodedArcRegion& region) {
  QvSmartPtr<QvDbHatch> hatch = QvDbHatch::newInstance();
  hatch->assignNormal(region.normal);
  hatch->assignPattern(1, QvString(u"SOLID"));
  QvHatchEdgeList edges;
  // The middle point settles which way round the arc runs from start to end.
  edges.append(new QvGeCircArc2d(region.start, region.middle, region.end));
  if (region.sector) {
    edges.append(new QvGeLineSeg2d(region.end, region.center));
    edges.append(new QvGeLineSeg2d(region.center, region.start));
  } else {
    edges.append(new QvGeLineSeg2d(region.end, region.start));
  }
  hatch->addBoundaryLoop(QvDbHatchImpl::kOutermost, edges);
  // Keeps the hatch alive once the local pointer goes.
  return QvDbEntityPtr(hatch.get());
}
