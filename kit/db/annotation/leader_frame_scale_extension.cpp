// The leader, frame and block reference classes' way to their per-scale data (kit/db/dims): the
// values of a QvDbLeaderObjectContextData, a QvDbFcfObjectContextData or a
// QvDbBlkRefObjectContextData read into a QvLeaderFrameScaleValues and stored back; and the
// attachment of a QvDbMTextObjectContextData stored (for the text a leader follows).
#include "kit/db/annotation/leader_frame_scale_extension.h"

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/annotation/scale_extension_support.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/dims/leader_frame_scale_data.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

// The kind tells the caller which of the values were filled; for a leader that is its geometry,
// copied by the same function that write uses in the other direction.
void readLeader(const QvDbLeaderObjectContextDataImpl& impl, QvLeaderFrameScaleValues& values) {
  values.kind = QvLeaderFrameScaleValues::kLeader;
  qvCopyLeaderGeometry(values, impl);
}

void readFrame(const QvDbFcfObjectContextDataImpl& impl, QvLeaderFrameScaleValues& values) {
  values.kind = QvLeaderFrameScaleValues::kFrame;
  values.location = impl.location;
  values.direction = impl.direction;
}

// Takes the values without looking at their kind, as the object's class has already picked this
// function.
void writeFrame(QvDbFcfObjectContextDataImpl& impl, const QvLeaderFrameScaleValues& values) {
  impl.location = values.location;
  impl.direction = values.direction;
}

class LeaderFrameScaleDataPE : public QvDbLeaderFrameScaleDataPE {
 public:
  // Fills values from leader, frame or block reference data. Scale data of any other kind, text
  // included, returns false before values is touched.
  bool read(const QvDbObject* object, QvLeaderFrameScaleValues& values) const override {
    const auto* scale = qvScaleDataOf<QvDbAnnotScaleObjectContextData>(object);
    if (scale == nullptr) return false;
    if (const auto* leader = qvScaleDataOf<QvDbLeaderObjectContextData>(object)) readLeader(*leader->leaderDataImpl(), values);
    else if (const auto* frame = qvScaleDataOf<QvDbFcfObjectContextData>(object)) readFrame(*frame->fcfDataImpl(), values);
    else if (const auto* reference = qvScaleDataOf<QvDbBlkRefObjectContextData>(object)) {
      values.kind = QvLeaderFrameScaleValues::kBlockReference;
      values.location = reference->blkRefDataImpl()->position;
    } else return false;
    // Common to the three kinds, so it comes after the branches and is reached only when one of
    // them matched.
    qvReadScaleOf(*scale, values);
    return true;
  }
  // The class of the object decides what is stored, and values.kind is not consulted. Text data is
  // accepted here although read refuses it, and takes just the attachment, narrowed to one byte.
  // The scale itself is not written back. An object of another class gives false and is not
  // changed.
  bool write(QvDbObject* object, const QvLeaderFrameScaleValues& values) const override {
    if (const auto* leader = qvScaleDataOf<QvDbLeaderObjectContextData>(object)) qvCopyLeaderGeometry(*leader->leaderDataImpl(), values);
    else if (const auto* frame = qvScaleDataOf<QvDbFcfObjectContextData>(object)) writeFrame(*frame->fcfDataImpl(), values);
    else if (const auto* reference = qvScaleDataOf<QvDbBlkRefObjectContextData>(object))
      reference->blkRefDataImpl()->position = values.location;
    else if (const auto* text = qvScaleDataOf<QvDbMTextObjectContextData>(object))
      text->mtextDataImpl()->attachment = std::uint8_t(values.attachment);
    else return false;
    return true;
  }
};

// One shared object serves all the classes it is attached to.
QvStaticRxObject<LeaderFrameScaleDataPE>& scaleDataPE() { return qvStaticRxObject<LeaderFrameScaleDataPE>(); }

// These are the drawing objects, not their per-scale data: the extension is looked up on a leader,
// frame or block reference and then handed the data object. Attaching and detaching both walk this
// list, so a class added here is covered by both.
constexpr QvClassOfKind kKinds[] = {&QvDbLeader::staticClass, &QvDbFcf::staticClass, &QvDbBlockReference::staticClass};

}  // namespace

void qvAttachLeaderFrameScaleExtension() {
  qvAttachToKinds(QvDbLeaderFrameScaleDataPE::staticClass(), &scaleDataPE(), kKinds);
}

// Needs the protocol class and the list but not the extension object.
void qvDetachLeaderFrameScaleExtension() {
  qvDetachFromKinds(QvDbLeaderFrameScaleDataPE::staticClass(), kKinds);
}
