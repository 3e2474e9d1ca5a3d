// The copies context data take from the entity they belong to: what a new annotation scale of
// the entity starts from.
#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/dims/leader_frame_scale_data.h"
#include "kit/db/text/text.h"

namespace {

// The runtime class must equal Owner's own class, so an object of a class derived from Owner gives
// null, as does a null other.
template <class Owner>
const Owner* exactly(const QvRxObject* other) {
  return other != nullptr && other->runtimeClass() == Owner::staticClass() ? static_cast<const Owner*>(other) : nullptr;
}

}  // namespace

void QvDbTextObjectContextData::assignFrom(const QvRxObject* other) {
  // A true result ends the call; only otherwise is other looked at as the entity the data belong
  // to. The same order holds in all four copies here.
  if (qvAssignFromOwnClass(this, other, staticClass())) return;
  // Objects of classes derived from QvDbText pass this test, unlike in the three copies below,
  // which go through exactly. Null or an object of an unrelated class leaves the data unchanged.
  if (other == nullptr || !qvIsKindOf(other, QvDbText::staticClass())) return;
  const QvDbTextImpl& text = *static_cast<const QvDbText*>(other)->textImpl();
  QvDbTextObjectContextDataImpl& data = *textDataImpl();
  data.horizontalMode = std::int16_t(text.horizontalMode);
  data.rotation = text.rotation;
  data.alignmentPoint = text.alignmentPoint;
  data.position = text.position;
}

void QvDbLeaderObjectContextData::assignFrom(const QvRxObject* other) {
  if (qvAssignFromOwnClass(this, other, staticClass())) return;
  const QvDbLeader* leader = exactly<QvDbLeader>(other);
  // A leader of a derived class ends here too, with the data left as they were.
  if (leader == nullptr) return;
  qvCopyLeaderGeometry(*leaderDataImpl(), *leader->leaderImpl());
}

void QvDbBlkRefObjectContextData::assignFrom(const QvRxObject* other) {
  if (qvAssignFromOwnClass(this, other, staticClass())) return;
  const QvDbBlockReference* reference = exactly<QvDbBlockReference>(other);
  if (reference == nullptr) return;
  const QvDbBlockReferenceImpl& from = *reference->referenceImpl();
  QvDbBlkRefObjectContextDataImpl& data = *blkRefDataImpl();
  data.position = from.position;
  data.rotation = from.rotation;
  data.scale = QvGeScale3d(from.scale[0], from.scale[1], from.scale[2]);
}

void QvDbFcfObjectContextData::assignFrom(const QvRxObject* other) {
  if (qvAssignFromOwnClass(this, other, staticClass())) return;
  const QvDbFcf* frame = exactly<QvDbFcf>(other);
  if (frame == nullptr) return;
  // Location and direction are all the data take from the frame; their other fields stay
  // untouched.
  fcfDataImpl()->location = frame->fcfImpl()->location;
  fcfDataImpl()->direction = frame->fcfImpl()->direction;
}
