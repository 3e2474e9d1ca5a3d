// The leader and frame classes' way to their per-scale data for drawing (kit/db/dims): the
// values of a QvDbLeaderObjectContextData or a QvDbFcfObjectContextData read into a
// QvLeaderFrameScaleValues.
#include "kit/db/annotation/leader_frame_scale_extension.h"

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/scale_extension_support.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/dims/leader_frame_scale_data.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"

namespace {

void readLeader(const QvDbLeaderObjectContextDataImpl& impl, QvLeaderFrameScaleValues& values) {
  values.vertices = impl.vertices;
  values.offsetFromAnnotation = impl.annotationOffset;
  values.blockOffset = impl.blockOffset;
  values.horizontalDirection = impl.horizontalDirection;
  values.hookLineOnXDir = impl.hooklineFlag;
}

void readFrame(const QvDbFcfObjectContextDataImpl& impl, QvLeaderFrameScaleValues& values) {
  values.location = impl.location;
  values.direction = impl.direction;
}

class LeaderFrameScaleDataPE : public QvDbLeaderFrameScaleDataPE {
 public:
  bool read(const QvDbObject* object, QvLeaderFrameScaleValues& values) const override {
    const auto* scale = qvScaleDataOf<QvDbAnnotScaleObjectContextData>(object);
    if (scale == nullptr) return false;
    if (const auto* leader = qvScaleDataOf<QvDbLeaderObjectContextData>(object)) readLeader(*leader->leaderDataImpl(), values);
    else if (const auto* frame = qvScaleDataOf<QvDbFcfObjectContextData>(object)) readFrame(*frame->fcfDataImpl(), values);
    else return false;
    qvReadScaleOf(*scale, values);
    return true;
  }
};

QvStaticRxObject<LeaderFrameScaleDataPE> scaleDataPE;

constexpr QvClassOfKind kKinds[] = {&QvDbLeader::staticClass, &QvDbFcf::staticClass};

}  // namespace

void qvAttachLeaderFrameScaleExtension() {
  qvAttachToKinds(QvDbLeaderFrameScaleDataPE::staticClass(), &scaleDataPE, kKinds);
}

void qvDetachLeaderFrameScaleExtension() {
  qvDetachFromKinds(QvDbLeaderFrameScaleDataPE::staticClass(), kKinds);
}
