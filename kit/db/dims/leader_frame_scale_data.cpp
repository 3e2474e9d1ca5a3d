/*
 * Looks up and edits the values an annotative entity keeps per annotation scale. Its functions
 * reach the data objects through the QvDbLeaderFrameScaleDataPE obtained from the entity, so the
 * concrete data classes stay unknown here. Drawing goes by the scale of the draw, operations by
 * the current one. In both lookups a default entry leaves the entity's own values in force.
 */
#include "kit/db/dims/leader_frame_scale_data.h"

#include <cmath>

#include "kit/db/blocks/viewport_annotation_scale.h"
#include "kit/db/core/object/annotative_protocol.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/entities/entity.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_scale_data.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbLeaderFrameScaleDataPE, QvRxObject, nullptr)

namespace {

// Factors of this magnitude or less count as missing, which keeps the division for the ratio away
// from zero.
constexpr double kNoScale = 1e-10;

bool factorOf(const QvDbLeaderFrameScaleDataPE& reader, const QvDbObject* data, double& factor) {
  QvLeaderFrameScaleValues values;
  if (data == nullptr || !reader.read(data, values) || !values.hasScaleFactor) return false;
  if (!std::isfinite(values.scaleFactor) || std::abs(values.scaleFactor) <= kNoScale) return false;
  factor = values.scaleFactor;
  return true;
}

}  // namespace

bool qvLeaderFrameScaleValues(const QvGiCommonDraw& draw, const QvDbEntity& entity, QvLeaderFrameScaleValues& values,
                              bool& chosen, double& ratio) {
  chosen = false;
  ratio = 1.0;
  if (!qvDrawsPerScale(draw, entity)) return true;
  QvTextScaleValues unused;
  bool textChosen = false;
  double textRatio = 1.0;
  // Only the yes or no matters here: false means the entity is not drawn, and the text results are
  // dropped.
  if (!qvSyncAnnotationScales(draw, entity, unused, textChosen, textRatio)) return false;
  const auto reader = QvSmartPtr<QvDbLeaderFrameScaleDataPE>::cast(&entity);
  const QvDbObjectContextDataPtr data = qvDrawContextData(draw, entity);
  // A default entry has already filled values by now although chosen stays false, so callers must
  // go by chosen.
  if (!reader || !data || !reader->read(data.get(), values) || values.defaultEntry) return true;
  chosen = true;
  const QvDbContextDataSet* set = entity.impl()->contextDataManager()->findSet(kQvAnnotationScalesCollection);
  double own = 0.0, other = 0.0;
  // Both factors must be usable, or ratio stays 1. With a default factor of 2 and a chosen one of
  // 0.5 it becomes 2 / 0.5 = 4.
  if (factorOf(*reader, data.get(), own) && set != nullptr && factorOf(*reader, set->defaultEntry().get(), other))
    ratio = other / own;
  return true;
}

QvDbObjectContextDataPtr qvCurrentScaleData(const QvDbEntity& entity, QvLeaderFrameScaleValues& values) {
  // An entity that never held context data has built no manager, and needs none built here.
  if (entity.entityImpl()->builtContextDataManager() == nullptr) return {};
  try {
    if (!qvIsAnnotative(&entity)) return {};
  } catch (const QvError&) {
    return {};  // a damaged annotative record: the entity's own values stand
  }
  const auto reader = QvSmartPtr<QvDbLeaderFrameScaleDataPE>::cast(&entity);
  QvDbObjectContextDataPtr data = entity.entityImpl()->currentContextData(&entity);
  // Read into a local first, so that the caller's values stay untouched on an empty return.
  QvLeaderFrameScaleValues read;
  if (!reader || !data || !reader->read(data.get(), read) || read.defaultEntry) return {};
  values = read;
  return data;
}

void qvChangeScalesData(QvDbEntity& entity, const std::function<void(QvLeaderFrameScaleValues&)>& change) {
  const QvDbContextDataManager* manager = entity.entityImpl()->builtContextDataManager();
  const QvDbContextDataSet* set = manager != nullptr ? manager->findSet(kQvAnnotationScalesCollection) : nullptr;
  if (set == nullptr) return;
  const auto reader = QvSmartPtr<QvDbLeaderFrameScaleDataPE>::cast(&entity);
  for (const auto& [identifier, entry] : set->entries()) {
    if (!entry.data) continue;
    QvLeaderFrameScaleValues values;
    // A missing reader raises too, but only once an entry with data is met; entries handled
    // earlier are already stored.
    if (!reader || !reader->read(entry.data.get(), values)) qvRaise(eQvNotThatKindOfClass);
    change(values);
    reader->write(entry.data.get(), values);
  }
}
