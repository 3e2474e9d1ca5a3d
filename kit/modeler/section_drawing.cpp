// How the section plane draws: the band between the top and bottom of its section line (when
// the draw shades or the current view of model space does), the section line, and by state
// the back line (on "Defpoints" when the drawing has that layer) and the volume's edges.
#include <cstdio>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/symtab/abstract_view_table_record.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/sub_entity_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/modeler/section.h"

namespace {

const QvGeTolerance kTolerance{1e-10, 1e-10};
constexpr std::int32_t kFaceList[] = {4, 0, 1, 2, 3};
constexpr std::int32_t kBandMarker = 1;

// Whether the band is drawn: always for extents and later kinds; else when the current view of
// model space in the drawing drawn (or the section's own) shades (render mode above 0), and in
// paper space.
bool bandShows(QvGiWorldDraw& draw, QvDbDatabase* own) {
  if (draw.regenerationKind() >= kQvGiRegenExtents) return true;
  QvDbDatabase* database = draw.context() != nullptr ? draw.context()->database() : nullptr;
  if (database == nullptr) database = own;  // a recording's context knows no drawing
  if (database == nullptr) return true;
  if (database->currentSpaceId() != database->databaseImpl()->modelSpaceIdCache) return true;
  QvDbObjectPtr opened;
  if (database->viewportTableId().openObjectWithResult(opened, kQvDbForRead) != eQvOk) return true;
  const auto table = QvSmartPtr<QvDbSymbolTable>::cast(opened.get());
  if (!table) return true;
  const QvDbSymbolTableIteratorPtr it = table->createIterator();
  if (it->done()) return true;
  QvDbObjectPtr record;
  if (it->getRecordId().openObjectWithResult(record, kQvDbForRead) != eQvOk) return true;
  const auto view = QvSmartPtr<QvDbAbstractViewTableRecord>::cast(record.get());
  return !view || view->renderMode() > 0;
}

// The drawing's visual style dictionary, made when missing and create is set; null when there
// is none (or the named objects dictionary cannot be written).
QvDbObjectId visualStyleDictionary(QvDbDatabase& database, bool create) {
  QvDbObjectPtr opened;
  if (database.namedObjectsDictionaryId().openObjectWithResult(opened, kQvDbForRead) != eQvOk) return {};
  auto named = QvSmartPtr<QvDbDictionary>::cast(opened.get());
  if (!named) return {};
  const QvDbObjectId found = named->lookupId(u"ACAD_VISUALSTYLE");
  if (!found.isNull() || !create) return found;
  named.release();
  opened.release();
  if (database.namedObjectsDictionaryId().openObjectWithResult(opened, kQvDbForWrite) != eQvOk) return {};
  named = QvSmartPtr<QvDbDictionary>::cast(opened.get());
  if (!named) return {};
  const QvDbDictionaryPtr styles = QvDbDictionary::newInstance();
  return named->putEntry(u"ACAD_VISUALSTYLE", styles.get());
}

}  // namespace

QvDbObjectId QvDbSectionImpl::sectionVisualStyleId(QvDbDatabase* database, QvDbHandle handle, bool create) const {
  if (!cachedVisualStyleId.isNull()) return cachedVisualStyleId;
  if (database == nullptr) return {};
  QvDbObjectPtr opened;
  if (visualStyleDictionary(*database, create).openObjectWithResult(opened, kQvDbForRead) != eQvOk) return {};
  const auto styles = QvSmartPtr<QvDbDictionary>::cast(opened.get());
  if (!styles) return {};
  char hex[17];
  std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(handle));
  QvString key = u"AcSection";
  key.appendNarrowText(hex);
  const QvDbObjectId id = styles->lookupId(key);
  if (!id.isNull() && id.database() == database) cachedVisualStyleId = id;
  return id;
}

bool QvDbSection::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  if (draw == nullptr) return true;
  const QvDbSectionImpl& impl = *sectionImpl();
  QvGiWorldGeometry& geometry = draw->geometry();
  QvGiSubEntityTraits& traits = draw->subEntityTraits();
  const std::vector<QvGePoint3d>& v = impl.vertices;
  const std::size_t total = v.size();
  const std::size_t n = impl.sectionLineCount();
  const QvGeVector3d top = impl.verticalDirection * impl.topHeight;
  const QvGeVector3d bottom = -(impl.verticalDirection * impl.bottomHeight);
  QvGeVector3d normal(0.0, 0.0, 0.0);
  if (total >= 2) {
    const QvGeVector3d along = v[1] - v[0];
    if (!along.isZeroWithin(kTolerance) && !along.isParallelWith(impl.verticalDirection, kTolerance))
      normal = along.cross(impl.verticalDirection);
  }
  auto segment = [&](const QvGePoint3d& from, const QvGePoint3d& to) {
    const QvGePoint3d points[2] = {from, to};
    geometry.drawPolyline(2, points, &normal, -1);
  };
  traits.setSelectionMarker(kBandMarker);
  std::int32_t marker = kBandMarker + 1;
  if (bandShows(*draw, database())) {
    const bool create = draw->regenerationKind() < kQvGiRegenExplode;
    const QvDbObjectId style = impl.sectionVisualStyleId(database(), objectId().handle(), create);
    traits.setVisualStyle(style.stub());
    for (std::size_t i = 1; i < n; ++i) {
      const QvGePoint3d quad[4] = {v[i - 1] + top, v[i] + top, v[i] + bottom, v[i - 1] + bottom};
      geometry.drawShell(4, quad, 5, kFaceList, nullptr, nullptr, nullptr);
    }
  }
  for (std::size_t i = 1; i < n; ++i) {
    traits.setSelectionMarker(marker++);
    segment(v[i - 1], v[i]);
  }
  // A section of no vertices has no outline; one of a single vertex no vertical edges.
  if (impl.state < 2 || total == 0) return true;
  const std::size_t first = n > 1 ? n : 1;
  if (QvDbDatabase* database = this->database()) {
    QvDbObjectPtr opened;
    if (database->layerTableId().openObjectWithResult(opened, kQvDbForRead) == eQvOk)
      if (const auto layers = QvSmartPtr<QvDbSymbolTable>::cast(opened.get()))
        if (const QvDbObjectId defpoints = layers->lookupRecordId(u"Defpoints"); !defpoints.isNull())
          traits.setLayer(defpoints.stub());
  }
  for (std::size_t i = first; i < total; ++i) {
    traits.setSelectionMarker(marker++);
    segment(v[i - 1], v[i]);
  }
  segment(v[total - 1], v[0]);
  if (impl.state < 4) return true;
  for (const QvGeVector3d& offset : {top, bottom}) {
    for (std::size_t i = 1; i < total; ++i) {
      traits.setSelectionMarker(marker++);
      segment(v[i - 1] + offset, v[i] + offset);
    }
    traits.setSelectionMarker(marker++);
    segment(v[total - 1] + offset, v[0] + offset);
  }
  if (total < 2) return true;
  for (const std::size_t i : {total - 1, total - 2}) {
    traits.setSelectionMarker(marker++);
    segment(v[i] + top, v[i] + bottom);
  }
  return true;
}
