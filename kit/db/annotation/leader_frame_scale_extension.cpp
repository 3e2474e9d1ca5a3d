// The leader and frame classes' way to their per-scale data for drawing (kit/db/dims): the
// values of a QvDbLeaderObjectContextData or a QvDbFcfObjectContextData read into a
// QvLeaderFrameScaleValues.
#include "kit/db/annotation/leader_frame_scale_extension.h"

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/dims/leader_frame_scale_data.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"

namespace {

template <class Data>
const Data* dataOf(const QvDbObject* object) {
  if (!qvIsKindOf(object, Data::staticClass())) return nullptr;
  return static_cast<const Data*>(object);
}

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
    const auto* scale = dataOf<QvDbAnnotScaleObjectContextData>(object);
    if (scale == nullptr) return false;
    if (const auto* leader = dataOf<QvDbLeaderObjectContextData>(object)) readLeader(*leader->leaderDataImpl(), values);
    else if (const auto* frame = dataOf<QvDbFcfObjectContextData>(object)) readFrame(*frame->fcfDataImpl(), values);
    else return false;
    values.defaultEntry = scale->isDefaultEntry();
    double factor = 0.0;
    values.hasScaleFactor = scale->getScaleFactor(factor) == eQvOk;
    if (values.hasScaleFactor) values.scaleFactor = factor;
    return true;
  }
};

QvStaticRxObject<LeaderFrameScaleDataPE> scaleDataPE;

constexpr QvRxClass* (*kKinds[])() = {&QvDbLeader::staticClass, &QvDbFcf::staticClass};

}  // namespace

void qvAttachLeaderFrameScaleExtension() {
  const QvRxClass* protocol = QvDbLeaderFrameScaleDataPE::staticClass();
  if (protocol == nullptr) qvRaise(eQvNotInitializedYet);
  for (QvRxClass* (*kind)() : kKinds) {
    QvRxClass* cls = kind();
    if (cls == nullptr) qvRaise(eQvNotInitializedYet);
    cls->attachProtocolExtension(protocol, &scaleDataPE);
  }
}

void qvDetachLeaderFrameScaleExtension() {
  const QvRxClass* protocol = QvDbLeaderFrameScaleDataPE::staticClass();
  for (QvRxClass* (*kind)() : kKinds)
    if (QvRxClass* cls = kind(); cls != nullptr && protocol != nullptr) cls->detachProtocolExtension(protocol);
}
