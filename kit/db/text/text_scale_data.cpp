/*
 * Picks the per-scale data an annotative entity draws with and works out how much larger or
 * smaller it appears there. The choice goes from the drawing's current scale to the entity's
 * context data set, falling back to the default entry when the visibility setting or an extents
 * pass allows it. The values are then read through the protocol extension found on the entity, and
 * ratios are formed only from factors that passed the check for dividing.
 */
#include "kit/db/text/text_scale_data.h"

#include <cmath>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/viewport_annotation_scale.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/entities/entity.h"
#include "kit/gi/context.h"
#include "kit/gi/world_draw.h"

QV_RX_DEFINE_MEMBERS(QvDbTextScaleDataPE, QvRxObject, nullptr)

namespace {

constexpr double kNoScale = 1e-10;
const char16_t kLayoutAllVisibleApplication[] = u"AcadAnnoAV";

// The layout's all-visible record: its first value after the application is the 16-bit 1.
bool layoutShowsAll(QvDbDatabase& database) {
  const QvSmartPtr<QvDbBlockTableRecord> space(database.currentSpaceId().openObject(kQvDbForRead));
  if (!space) return false;
  const QvDbObjectPtr layout = space->layoutId().openObject(kQvDbForRead);
  if (!layout) return false;
  const QvResBufPtr chain = layout->xData(kLayoutAllVisibleApplication);
  // The chain opens with the application name, so the value tested is the item after it.
  const QvResBufPtr first = chain ? chain->next() : QvResBufPtr();
  return first && first->typeCode() == 1070 && first->getInt16() == 1;
}

bool showsAllScales(QvDbDatabase& database) {
  if (database.valueTILEMODE() != 0) return database.valueANNOALLVISIBLE() != 0;
  return layoutShowsAll(database);
}

// The factor of a scale's data; false when it has none that can divide.
bool factorOf(const QvDbTextScaleDataPE& scales, const QvDbObjectContextData* data, double& factor) {
  QvTextScaleValues values;
  return data != nullptr && scales.read(data, values) && qvDividingScaleFactor(values, factor);
}

}  // namespace

bool qvDividingScaleFactor(const QvTextScaleValues& values, double& factor) {
  // The magnitude is compared, so -0.5 passes while 0, NaN and 1e-10 itself are refused; factor is
  // then left as it was.
  if (!values.hasScaleFactor || !std::isfinite(values.scaleFactor) || std::abs(values.scaleFactor) <= kNoScale)
    return false;
  factor = values.scaleFactor;
  return true;
}

double qvScaleRatio(const QvTextScaleValues& shown, const QvTextScaleValues& taken) {
  double from = 0.0, to = 0.0;
  return qvDividingScaleFactor(shown, from) && qvDividingScaleFactor(taken, to) ? from / to : 1.0;
}

QvSmartPtr<QvDbTextScaleDataPE> qvTextScaleDataPE(const QvDbEntity* entity) {
  return QvSmartPtr<QvDbTextScaleDataPE>::cast(entity);  // null for none
}

bool qvSyncAnnotationScales(const QvGiCommonDraw& draw, const QvDbEntity& entity, QvTextScaleValues& values,
                            bool& chosen, double& ratio) {
  // Set before any return, so an entity without scale data draws with its own values at ratio 1.
  chosen = false;
  ratio = 1.0;
  QvDbDatabase* database = entity.database();
  const QvDbContextDataManager* manager = entity.impl()->contextDataManager();
  const QvDbContextDataSet* set = manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
  if (database == nullptr || set == nullptr) return true;
  const bool extents = draw.regenerationKind() == kQvGiRegenExtents;
  const QvDbObjectContextPtr current = qvDrawAnnotationScale(draw, entity);
  QvDbObjectContextDataPtr data = set->findByContext(current.get());
  if (!data) {
    // Extents are tested first, which spares opening the layout during such a pass.
    if (!extents && !showsAllScales(*database)) return false;
    data = set->defaultEntry();
    if (!data) return false;
  }
  if (data->isDefaultEntry()) return true;
  const QvSmartPtr<QvDbTextScaleDataPE> reader = qvTextScaleDataPE(&entity);
  // Data that cannot be read does not hide the entity: it still draws, with its own values.
  if (!reader || !reader->read(data.get(), values)) return true;
  chosen = true;
  double own = 0.0, other = 0.0;
  // The default entry's factor is divided by the chosen one's: 0.02 over 0.01 gives 2, so the text
  // draws twice its own size. If either factor cannot divide, ratio stays 1 though chosen is true.
  if (factorOf(*reader, data.get(), own) && factorOf(*reader, set->defaultEntry().get(), other)) ratio = other / own;
  return true;
}
