/*
 * Files, numbers, moves and draws a frame whose OLE item stays opaque here. loadItem and saveItem
 * carry the fixed fields in one shared byte order, then hand the same stream to the handler, whose
 * part must begin exactly where the fixed part ends. The public corner accessors check access and
 * translate between the stored and the public corner order. In drawing, drawWorld supplies the
 * extents, while drawViewport lets the handler paint first and then adds the border over it.
 */
#include "kit/db/render/ole_frame.h"

#include <bit>
#include <cstring>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/objects/dictionary_var.h"
#include "kit/db/render/ole_counter.h"
#include "kit/db/render/ole_stream_values.h"
#include "kit/ge/extents3d.h"
#include "kit/gi/context.h"
#include "kit/gi/geometry.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbFrame, "AcDbFrame", QvDbEntity, nullptr, 0, 0, 0)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbOleFrame, "AcDbOleFrame", QvDbFrame, QvDbOleFrame::constructInstance, kQvDwgVersionR13, 0, 0,
                           u"OLEFRAME", u"AutoCAD 2000")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbOleFrame, QvDbOleFrameImpl)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbOle2Frame, "AcDbOle2Frame", QvDbOleFrame, QvDbOle2Frame::constructInstance, kQvDwgVersionR14, 0,
                           0x8000, u"OLE2FRAME", u"AutoCAD 2000")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbOle2Frame, QvDbOle2FrameImpl)

namespace {

constexpr std::uint32_t kCornerBytes = 24;
// OLEFRAME when the drawing keeps none: the border on screen, not in a plot.
constexpr std::int32_t kOleFrameOnScreen = 2;
constexpr std::uint64_t kExponentMask = 0x7FF0000000000000ULL;

// Zero, subnormal, infinite and not-a-number coordinates read as 0.0.
double keptCoordinate(double value) {
  // Only the exponent field is looked at: 1.0 has 0x3FF there and is kept, 5e-324 and -0.0 have 0,
  // infinity and NaN have 0x7FF, and these become 0.0. Otherwise one such corner would spoil the
  // box that drawWorld builds.
  const std::uint64_t exponent = std::bit_cast<std::uint64_t>(value) & kExponentMask;
  return exponent == 0 || exponent == kExponentMask ? 0.0 : value;
}


}  // namespace

// ---- the record

QvDbOle2FrameImpl::QvDbOle2FrameImpl() : handler(newHandler()) {}

// The handler class's new handler; the simplest one when the class makes none.
QvOleItemHandlerPtr QvDbOle2FrameImpl::newHandler() {
  // newInstance runs the class's creation function, which is QvOleItemHandler::constructInstance
  // unless an application module has replaced it.
  QvOleItemHandlerPtr made = QvOleItemHandler::newInstance();
  return made ? made : qvMakeSimplestOleHandler();
}

void QvDbOle2FrameImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  if (version <= kQvDwgVersionR12) {
    // The early return leaves out the base class's preparation for a frame that has just been
    // erased.
    object->erase(true);
    return;
  }
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
}

bool QvDbOle2FrameImpl::isInModelSpace() const {
  QvDbDatabase* owner = database();
  // Ids are compared, so a frame in any other block gives false. saveItem writes the answer as 1
  // or 0; the DXF writer's group 72 has it the other way round, 0 in model space.
  return owner != nullptr && ownerIdOfStub() == owner->modelSpaceId();
}

// The fixed part takes 106 bytes: the corners start at offset 2, the words at 98 and 100, the flag
// at 102, the handler part at 106. saveItem must keep the same order. An error thrown midway
// leaves the fields already read changed; the file readers then erase the frame or pass the error
// on.
void QvDbOle2FrameImpl::loadItem(QvStreamBuf* stream) {
  recordByte1 = stream->getByte();
  recordByte2 = stream->getByte();
  for (QvGePoint3d& corner : corners) {
    double xyz[3];
    stream->getBytes(xyz, kCornerBytes);
    corner = QvGePoint3d(keptCoordinate(xyz[0]), keptCoordinate(xyz[1]), keptCoordinate(xyz[2]));
  }
  recordWord1 = qvOleReadLittle<std::int16_t>(stream);
  recordWord2 = qvOleReadLittle<std::int16_t>(stream);
  // The four bytes must still be consumed, or the handler would take them for its first header
  // value.
  qvOleReadLittle<std::uint32_t>(stream);  // the model-space flag follows the owner instead
  if (!handler) handler = newHandler();
  handler->load(stream);
}

void QvDbOle2FrameImpl::saveItem(QvStreamBuf* stream) const {
  stream->putByte(recordByte1);
  stream->putByte(recordByte2);
  for (const QvGePoint3d& corner : corners) {
    const double xyz[3] = {corner.x, corner.y, corner.z};
    stream->putBytes(xyz, kCornerBytes);
  }
  qvOleWriteLittle(stream, recordWord1);
  qvOleWriteLittle(stream, recordWord2);
  qvOleWriteLittle(stream, std::uint32_t(isInModelSpace() ? 1 : 0));
  handler->save(stream);
}

// ---- the frame

QvDbOle2Frame::Corners QvDbOle2Frame::corners() const {
  requireReadAccess();
  const auto& stored = ole2FrameImpl()->corners;
  using Impl = QvDbOle2FrameImpl;
  // The stored order runs round the rectangle, so stored index 2 is the lower right corner while
  // public index 2 is the lower left. setCorners makes the same exchange in the other direction.
  return {stored[Impl::kUpperLeft], stored[Impl::kUpperRight], stored[Impl::kLowerLeft], stored[Impl::kLowerRight]};
}

void QvDbOle2Frame::setCorners(const Corners& corners) {
  requireWriteAccess();
  auto& stored = ole2FrameImpl()->corners;
  using Impl = QvDbOle2FrameImpl;
  stored[Impl::kUpperLeft] = corners[0];
  stored[Impl::kUpperRight] = corners[1];
  stored[Impl::kLowerLeft] = corners[2];
  stored[Impl::kLowerRight] = corners[3];
}

std::int32_t QvDbOle2Frame::itemType() const {
  requireReadAccess();
  const QvDbOle2FrameImpl& impl = *ole2FrameImpl();
  const std::int32_t type = impl.handler ? impl.handler->itemType() : 0;
  // The kit's own handler answers 0, so a type of 2 read from DXF group 71 is kept in storedType,
  // returned here and written again on a save.
  return type != 0 ? type : impl.storedType;
}

QvString QvDbOle2Frame::userTypeText() const {
  requireReadAccess();
  const QvDbOle2FrameImpl& impl = *ole2FrameImpl();
  QvString text = impl.handler ? impl.handler->userTypeText() : QvString();
  return text.isEmpty() ? impl.userTypeText : text;
}

QvOleItemHandler* QvDbOle2Frame::itemHandler() const {
  requireReadAccess();
  // The frame keeps its reference; the caller gets a plain pointer to a handler it does not own.
  return ole2FrameImpl()->handler.get();
}

void QvDbOle2Frame::onClose() {
  QvDbOleFrame::onClose();
  QvDbDatabase* owner = database();
  // Frames being read keep the number in their record and raise the counter to it instead of
  // taking a new one.
  if (!isFlag5() || owner == nullptr || owner->isReadingFile() || isErasedState()) return;
  const QvSmartPtr<QvOleItemHandlerBase> base = QvOleItemHandlerBase::cast(ole2FrameImpl()->handler.get());
  // The counter advances only once the cast has succeeded, so a handler of another kind uses up no
  // number. With the counter at 7, the item gets 8 and 8 is stored.
  if (base) base->setItemNumber(qvNextOleCounter(owner));
}

QvResultCode QvDbOle2Frame::applyTransform(const QvGeTransform3d& matrix) {
  Corners moved = corners();
  for (QvGePoint3d& corner : moved) corner.applyTransform(matrix);
  setCorners(moved);
  transformXData(matrix);
  return eQvOk;
}

// The box of the corners; the item and its border are drawn per viewport, so only a measuring
// pass is complete here.
bool QvDbOle2Frame::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  QvGeExtents3d box;
  // All four corners are added because after a rotation any of them may hold an extreme value.
  for (const QvGePoint3d& corner : ole2FrameImpl()->corners) box.addPoint(corner);
  draw->geometry().setExtents(box.minPoint(), box.maxPoint());
  return draw->regenerationKind() == kQvGiRegenExtents;
}

// The item paints itself through its handler over the frame's corners, on views that can give
// it a device to paint on.
void QvDbOle2Frame::drawItem(QvGiViewportDraw* draw) const {
  const QvDbOle2FrameImpl& impl = *ole2FrameImpl();
  if (impl.handler.isNull()) return;
  using Impl = QvDbOle2FrameImpl;
  // The item is placed by an origin and two edge vectors, which also serve a rotated frame. Lower
  // left (2,1), lower right (6,1) and upper left (2,4) give the edges (4,0) and (0,3); the upper
  // right corner is not used.
  const QvGePoint3d& lowerLeft = impl.corners[Impl::kLowerLeft];
  draw->viewportGeometry().drawSelfDrawableDc(lowerLeft, impl.corners[Impl::kLowerRight] - lowerLeft,
                                              impl.corners[Impl::kUpperLeft] - lowerLeft, impl.handler.get(),
                                              false, true);
}

// The border as the drawing's OLEFRAME asks: 0 never, 1 always, any other value (2 when the
// drawing keeps none) on screen but not in a plot.
void QvDbOle2Frame::drawViewport(QvGiViewportDraw* draw) const {
  requireReadAccess();
  drawItem(draw);
  const QvGiContext* context = draw->context();
  QvDbDatabase* drawing = context->database();
  std::int32_t frame = kOleFrameOnScreen;
  // A variable that exists but cannot be read as an integer counts as 0, hence no border; only a
  // missing variable or database leaves the default of 2.
  if (const QvDbDictionaryVarPtr variable = drawing ? qvDictionaryVariable(*drawing, u"OLEFRAME") : QvDbDictionaryVarPtr())
    if (!variable->valueAsInt(frame)) frame = 0;
  if (frame == 0 || (frame != 1 && context->isPlotting())) return;
  const auto& stored = ole2FrameImpl()->corners;
  using Impl = QvDbOle2FrameImpl;
  // The first point is repeated as the fifth so that the polyline closes.
  const QvGePoint3d border[] = {stored[Impl::kLowerLeft], stored[Impl::kUpperLeft], stored[Impl::kUpperRight],
                                stored[Impl::kLowerRight], stored[Impl::kLowerLeft]};
  draw->viewportGeometry().drawPolyline(5, border, nullptr, 1);
}
