#include "kit/db/dims/leader_frame_scale_data.h"

#include <cmath>

#include "kit/db/blocks/viewport_annotation_scale.h"
#include "kit/db/core/object/context_data_manager.h"
#include "kit/db/entities/entity.h"
#include "kit/db/text/text.h"
#include "kit/db/text/text_scale_data.h"

QV_RX_DEFINE_MEMBERS(QvDbLeaderFrameScaleDataPE, QvRxObject, nullptr)

namespace {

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
  if (!qvSyncAnnotationScales(draw, entity, unused, textChosen, textRatio)) return false;
  const auto reader = QvSmartPtr<QvDbLeaderFrameScaleDataPE>::cast(&entity);
  const QvDbObjectContextDataPtr data = qvDrawContextData(draw, entity);
  if (!reader || !data || !reader->read(data.get(), values) || values.defaultEntry) return true;
  chosen = true;
  const QvDbContextDataSet* set = entity.impl()->contextDataManager()->findSet(kQvAnnotationScalesCollection);
  double own = 0.0, other = 0.0;
  if (factorOf(*reader, data.get(), own) && set != nullptr && factorOf(*reader, set->defaultEntry().get(), other))
    ratio = other / own;
  return true;
}
