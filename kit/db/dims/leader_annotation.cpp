// A leader's link to its annotation: the pair of type and id in the leader, the leader's id in
// the annotation's persistent reactors. A change of the annotation reaches the leader's
// geometry notice, which hands it to the leader's evaluation watcher; the watcher moves the
// last vertex to the annotation again. Erasing the annotation drops the pair; unerasing one
// that still lists the leader takes it up again. An annotative leader follows with its data of the
// drawing's current annotation scale, to an annotative block reference's position at that scale.
#include <cmath>

#include "kit/db/blocks/block_reference.h"
#include "kit/db/core/database/conversion_meter.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/eval_watcher.h"
#include "kit/db/dims/fcf.h"
#include "kit/db/dims/leader.h"
#include "kit/db/dims/leader_frame_scale_data.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text_scale_data.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

using Impl = QvDbLeaderImpl;

// The annotation type of object's class; none for a class a leader does not link to.
std::uint8_t annotationTypeOf(const QvDbObject* object) {
  if (qvIsKindOf(object, QvDbMText::staticClass())) return Impl::kTextAnnotation;
  if (qvIsKindOf(object, QvDbFcf::staticClass())) return Impl::kFrameAnnotation;
  if (qvIsKindOf(object, QvDbBlockReference::staticClass())) return Impl::kBlockAnnotation;
  return Impl::kNoAnnotation;
}

QvGePoint3d lastVertexOf(const QvLeaderFrameScaleValues& geometry) {
  if (geometry.vertices.empty()) qvRaiseInvalidIndex();
  return geometry.vertices.back();
}

// Where a block reference stands: an annotative one's position at the drawing's current
// annotation scale, else its own.
QvGePoint3d currentPositionOf(const QvDbBlockReference& reference) {
  QvLeaderFrameScaleValues values;
  return qvCurrentScaleData(reference, values) ? values.location : reference.position();
}

// Takes the leader out of its annotation's reactors (an erased annotation too) and clears the
// pair.
void dropLink(QvDbLeader& leader) {
  Impl& impl = *leader.leaderImpl();
  if (!impl.annotationId.isNull())
    if (const QvDbObjectPtr annotation = impl.annotationId.openObject(kQvDbForWrite, true))
      annotation->removePersistentReactor(leader.objectId());
  impl.annotationType = Impl::kNoAnnotation;
  impl.annotationId = QvDbObjectId();
}

// Links id, keeping a block reference's offset in the leader's active data.
void link(QvDbLeader& leader, QvDbObjectId id, QvLeaderActiveData& active) {
  dropLink(leader);
  if (id.isNull()) return;
  Impl& impl = *leader.leaderImpl();
  std::uint8_t type = Impl::kNoAnnotation;
  QvGePoint3d position;
  {
    const QvDbObjectPtr annotation = id.openObject(kQvDbForRead);
    if (!annotation) qvRaise(eQvInvalidInput);
    type = annotationTypeOf(annotation.get());
    if (type == Impl::kNoAnnotation) qvRaise(eQvInvalidInput);
    if (type == Impl::kBlockAnnotation) position = currentPositionOf(*static_cast<QvDbBlockReference*>(annotation.get()));
  }
  impl.annotationType = type;
  impl.annotationId = id;
  id.safeOpenObject(kQvDbForWrite)->addPersistentReactor(leader.objectId());
  if (type == Impl::kBlockAnnotation) active.values.blockOffset = lastVertexOf(active.values) - position;
}

// The placement of a multi-line text at the drawing's current annotation scale (its own without
// data for that scale).
struct TextPlacement {
  QvGePoint3d location;
  QvGeVector3d direction;
  double width = 0.0;
  int attachment = 1;
};

TextPlacement placementOf(const QvDbMText& text) {
  const QvDbMTextImpl& impl = *text.mtextImpl();
  TextPlacement placement{impl.insertionPoint, impl.xDirection, impl.referenceWidth, impl.attachment};
  const QvDbObjectContextDataPtr data = impl.currentContextData(&text);
  const QvSmartPtr<QvDbTextScaleDataPE> reader = qvTextScaleDataPE(&text);
  QvTextScaleValues values;
  if (data && !data->isDefaultEntry() && reader && reader->read(data.get(), values))
    placement = {values.insertionPoint, values.xDirection, values.referenceWidth, values.attachment};
  return placement;
}

// Turns a multi-line text's attachment, its location kept: in its data of the drawing's current
// annotation scale when it keeps such data (its own too when that data is its default entry),
// else its own. The leader's scale extension stores into the text's data.
void setAttachmentPoint(const QvDbLeader& leader, QvDbMText& text, int attachment) {
  const QvDbObjectContextDataPtr data = text.mtextImpl()->currentContextData(&text);
  if (data) {
    const auto writer = QvSmartPtr<QvDbLeaderFrameScaleDataPE>::cast(&leader);
    QvLeaderFrameScaleValues values;
    values.kind = QvLeaderFrameScaleValues::kText;
    values.attachment = attachment;
    if (!writer || !writer->write(data.get(), values)) qvRaise(eQvNotThatKindOfClass);
  }
  if (!data || data->isDefaultEntry()) text.assignAttachment(attachment);
}

// The last vertex at a multi-line text; false when the text has no size. The text's attachment
// turns to the side the leader comes from when the text can be changed (not while it is
// telling its reactors of a change).
bool endAtText(const QvDbLeader& leader, QvDbMText& text, const QvGePoint3d& before, QvLeaderFrameScaleValues& geometry,
               QvGePoint3d& end) {
  Impl& impl = *leader.leaderImpl();
  const QvDbMTextImpl& textImpl = *text.mtextImpl();
  if (textImpl.actualWidth == 0.0 && textImpl.actualHeight == 0.0) return false;
  const double gap = std::fabs(leader.effectiveDIMGAP()) * leader.effectiveDIMSCALE();
  const TextPlacement placement = placementOf(text);
  const QvGeVector3d x = placement.direction;
  geometry.horizontalDirection = x;
  const double along = (placement.location - before).dot(x.unitCopy());
  const double width = std::max(placement.width, textImpl.actualWidth);
  impl.textHeight = textImpl.actualHeight;
  impl.textWidth = textImpl.actualWidth;
  const int column = (placement.attachment - 1) % 3;  // 0 left, 1 centre, 2 right
  const double middle = along + (1 - column) * width / 2.0;
  int attachment = placement.attachment;
  if (column == 0) {
    geometry.hookLineOnXDir = middle < 0.0;
    if (middle < 0.0) attachment = 6;
  } else {
    geometry.hookLineOnXDir = middle <= 0.0;
    attachment = middle > 0.0 ? 4 : column == 2 ? attachment : 6;
  }
  if (attachment != placement.attachment && text.isWriteEnabled()) setAttachmentPoint(leader, text, attachment);
  end = placementOf(text).location + geometry.offsetFromAnnotation;
  end = middle >= 0.0 ? end - x * gap : end + x * gap;
  if (leader.effectiveDIMTAD() != 0) {
    const int row = (placement.attachment - 1) / 3;  // 0 top, 1 middle, 2 bottom
    const double height = row == 0 ? impl.textHeight : row == 1 ? impl.textHeight / 2.0 : 0.0;
    end = end + x.cross(impl.normal).unitCopy() * (height + gap);
  }
  return true;
}

// The last vertex at a tolerance frame: at its left end, or its right end when the frame's
// middle lies behind the vertex before.
void endAtFrame(Impl& impl, const QvDbFcf& frame, const QvGePoint3d& before, QvLeaderFrameScaleValues& geometry,
                QvGePoint3d& end) {
  QvArray<QvGePoint3d> corners;
  frame.boundingPoints(corners);
  if (corners.length() < 4) qvRaiseInvalidIndex();
  const QvGeVector3d x = frame.direction();
  geometry.horizontalDirection = x;
  const double along = (frame.location() - before).dot(x.unitCopy());
  const double width = corners[1].distance(corners[0]);
  impl.textHeight = width;
  impl.textWidth = corners[3].distance(corners[0]);
  geometry.hookLineOnXDir = along + width / 2.0 <= 0.0;
  end = frame.location() + geometry.offsetFromAnnotation;
  if (geometry.hookLineOnXDir) end = end + x * width;
}

}  // namespace

void QvDbLeader::linkAnnotation(QvDbObjectId id) {
  requireWriteAccess();
  QvLeaderActiveData active(*this);
  link(*this, id, active);
  active.store(*this);
}

void QvDbLeader::linkAnnotationWithFrame(QvDbObjectId id, const QvGeVector3d& direction, double width,
                                         double height, bool hookLineOnXDir) {
  requireWriteAccess();
  QvLeaderActiveData active(*this);
  link(*this, id, active);
  active.values.horizontalDirection = direction;
  active.values.hookLineOnXDir = hookLineOnXDir;
  active.store(*this);
  Impl& impl = *leaderImpl();
  impl.textWidth = width;
  impl.textHeight = height;
}

QvResultCode QvDbLeader::unlinkAnnotation() {
  if (leaderImpl()->annotationId.isNull()) return eQvOk;
  requireWriteAccess();
  dropLink(*this);
  return eQvOk;
}

namespace {

// Follows annotation, an object of the class the leader's type names: 4 (nothing changed)
// otherwise, for a text or frame in another plane, or for a text without size.
QvResultCode qvFollowLeaderAnnotation(QvDbLeader& leader, QvDbObject& annotation) {
  Impl& impl = *leader.leaderImpl();
  QvLeaderActiveData active(leader);
  QvLeaderFrameScaleValues& geometry = active.values;
  const std::size_t count = geometry.vertices.size();
  if (count < 2) qvRaiseInvalidIndex();
  const QvGePoint3d before = geometry.vertices[count - 2];
  if (annotationTypeOf(&annotation) != impl.annotationType) return eQvNotApplicable;
  QvGePoint3d end;
  switch (impl.annotationType) {
    case Impl::kTextAnnotation: {
      auto& text = static_cast<QvDbMText&>(annotation);
      if (!text.mtextImpl()->planeNormal.isParallelWith(impl.normal)) return eQvNotApplicable;
      if (!endAtText(leader, text, before, geometry, end)) return eQvNotApplicable;
      break;
    }
    case Impl::kFrameAnnotation: {
      const auto& frame = static_cast<const QvDbFcf&>(annotation);
      if (!frame.normal().isParallelWith(impl.normal)) return eQvNotApplicable;
      endAtFrame(impl, frame, before, geometry, end);
      break;
    }
    default:
      impl.textHeight = 0.0;
      impl.textWidth = 0.0;
      end = currentPositionOf(static_cast<const QvDbBlockReference&>(annotation)) + geometry.blockOffset +
            geometry.offsetFromAnnotation;
  }
  geometry.vertices.back() = end;
  active.store(leader);
  impl.updateHookLineFlag(geometry);
  return eQvOk;
}

}  // namespace

QvResultCode QvDbLeader::followAnnotation() {
  requireWriteAccess();
  const Impl& impl = *leaderImpl();
  if (impl.annotationType == Impl::kNoAnnotation || impl.annotationId.isNull()) return eQvNotApplicable;
  const QvDbObjectPtr annotation = impl.annotationId.openObject(kQvDbForWrite);
  if (!annotation) return eQvNotApplicable;
  return qvFollowLeaderAnnotation(*this, *annotation);
}

void QvDbLeader::geometryNotice(const QvDbObject* object) {
  requireNotifyAccess();
  const QvDbDatabase* owner = database();
  if (object == nullptr || object->objectId() != leaderImpl()->annotationId) return;
  // Nor while a save prepares the drawing's objects for an older version.
  if ((owner != nullptr && (owner->isReadingFile() || qvIsDatabaseConverting(owner))) || object->isUndoing()) return;
  qvScheduleRecompute(this, object);
}

void QvDbLeader::eraseNotice(const QvDbObject* object, bool erasing) {
  requireNotifyAccess();
  const QvDbDatabase* owner = database();
  if (object == nullptr || (owner != nullptr && owner->isReadingFile()) || object->isUndoing()) return;
  Impl& impl = *leaderImpl();
  if (erasing) {
    if (object->objectId() != impl.annotationId) return;
    requireWriteAccess();
    impl.annotationType = Impl::kNoAnnotation;
    impl.annotationId = QvDbObjectId();
    return;
  }
  if (!impl.annotationId.isNull() || impl.annotationType != Impl::kNoAnnotation) return;
  if (!object->hasPersistentReactor(objectId())) return;
  const std::uint8_t type = annotationTypeOf(object);
  if (type == Impl::kNoAnnotation) return;
  requireWriteAccess();
  if (type == Impl::kBlockAnnotation) {
    QvLeaderActiveData active(*this);
    active.values.blockOffset =
        lastVertexOf(active.values) - currentPositionOf(*static_cast<const QvDbBlockReference*>(object));
    active.store(*this);
  }
  impl.annotationType = type;
  impl.annotationId = object->objectId();
}

namespace {

// The leader's watcher: a changed annotation that is not erased moves the last vertex after it.
class QvDbLeaderWatcherPE : public QvDbEvalWatcherPE {
 public:
  void markForRecompute(QvDbObject* watching, const QvDbObject* changed) override {
    if (!qvIsKindOf(watching, QvDbLeader::staticClass())) qvRaise(eQvNotThatKindOfClass);
    if (changed == nullptr || changed->isErasedState()) return;
    auto* leader = static_cast<QvDbLeader*>(watching);
    leader->requireWriteAccess();
    qvFollowLeaderAnnotation(*leader, const_cast<QvDbObject&>(*changed));
  }
};

QvStaticRxObject<QvDbLeaderWatcherPE>& leaderWatcher() { return qvStaticRxObject<QvDbLeaderWatcherPE>(); }

}  // namespace

void qvAttachLeaderWatcher() {
  QvDbLeader::staticClass()->attachProtocolExtension(QvDbEvalWatcherPE::staticClass(), &leaderWatcher());
}

void qvDetachLeaderWatcher() {
  QvDbLeader::staticClass()->detachProtocolExtension(QvDbEvalWatcherPE::staticClass());
}
