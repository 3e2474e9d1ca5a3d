// An inverted clip in files whose image records have no inverted flag (R13 to 2007): the saved
// image clips by the keyhole polygon, which shows the same picture through an ordinary
// polygon clip, and its round-trip xrecord keeps the inverted boundary and, to compare, the
// keyhole saved. Reading such a file back while the image still clips by that keyhole gives
// the inverted clip back.
#include <cstddef>

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/objects/raster_image.h"
#include "kit/db/symtab/round_trip_xrecord.h"

namespace {

const char16_t kBoundaryKey[] = u"ACAD_INVERTEDCLIP_ROUNDTRIP";
const char16_t kCompareKey[] = u"ACAD_INVERTEDCLIP_ROUNDTRIP_COMPARE";

// The points go as items of the insertion point's group.
void addPoints(QvResBufChainBuilder& chain, const QvArray<QvGePoint2d>& points) {
  for (const QvGePoint2d& point : points)
    chain.add(qvRasterImagePointGroup())->setPoint3d(QvGePoint3d(point.x, point.y, 0.0));
}

// The point items from `at` on; at is left at the first other item.
QvArray<QvGePoint2d> pointsFrom(const QvRoundTripItems& items, std::size_t& at) {
  QvArray<QvGePoint2d> points;
  for (; at < items.size() && items.at(at)->typeCode() == qvRasterImagePointGroup(); ++at) {
    const QvGePoint3d point = items.at(at)->getPoint3d();
    points.append(QvGePoint2d(point.x, point.y));
  }
  return points;
}

bool samePoints(const QvArray<QvGePoint2d>& a, const QvArray<QvGePoint2d>& b) {
  if (a.length() != b.length()) return false;
  for (std::uint32_t i = 0; i < a.length(); ++i)
    if (!a[i].isWithinTolerance(b[i])) return false;
  return true;
}

}  // namespace

void QvDbRasterImageImpl::saveInvertedClip(QvDbObject* object, int version) {
  if (version < kQvDwgVersionR13Early || version > kQvDwgVersionR2007 || !clipInverted) return;
  const QvArray<QvGePoint2d> keyhole = invertedClipPolygon();
  if (keyhole.length() < 2) return;
  // The saved picture shows the same either way; only the way back needs the xrecord.
  if (qvKeepsRoundTripData(database())) keepInvertedClip(object, keyhole);
  clipBoundary = keyhole;
  clipping = true;
  clipInverted = false;
}

void QvDbRasterImageImpl::keepInvertedClip(QvDbObject* object, const QvArray<QvGePoint2d>& keyhole) const {
  QvResBufChainBuilder chain;
  chain.addMarker(QvString(kBoundaryKey));
  addPoints(chain, clipPolygon().length() >= 2 ? clipPolygon() : QvArray<QvGePoint2d>());
  chain.addMarker(QvString(kCompareKey));
  addPoints(chain, keyhole);
  qvPrependRoundTripItems(object, chain.take());
}

void QvDbRasterImageImpl::restoreInvertedClip(QvDbObject* object) {
  QvRoundTripItems items(object);
  if (!items.found()) return;
  const std::size_t start = items.findKey(QvString(kBoundaryKey));
  if (start == QvRoundTripItems::npos) return;
  std::size_t at = start + 1;
  QvArray<QvGePoint2d> restored = pointsFrom(items, at);
  if (at < items.size() && items.nextMarker(at) == at) {
    if (items.at(at)->getString() == QvString(kCompareKey)) {
      ++at;
      if (!samePoints(pointsFrom(items, at), clipBoundary)) restored = QvArray<QvGePoint2d>();
    }
  }
  items.erase(start, at - start);
  if (restored.length() >= 2) {
    clipBoundary = restored;
    clipInverted = true;
  }
  if (items.size() == 0) {
    qvDropEmptyRoundTripXrecord(object);
  } else {
    items.store();
  }
}
