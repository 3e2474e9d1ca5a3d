/*
 * Files a dimension's association with the geometry it snaps to, in DWG and DXF, and moves its
 * snapped points when that geometry changes. A table of rows describes the filing; hand-written
 * functions handle the slot flags and the point references. DXF groups arrive one at a time, so
 * the reading position is kept in the impl between calls. The flags must be read before the
 * references, since they decide which slots get filled. To follow a change, openForChangeNotice
 * first notes where each point lies on the old geometry, and followGeometry later finds the same
 * place on the new geometry and stores it.
 */
#include "kit/db/objects/dim_assoc.h"

#include <cmath>
#include <string_view>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/eval_watcher.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_codecs.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/arc.h"
#include "kit/db/entities/circle.h"
#include "kit/db/entities/curve.h"
#include "kit/db/objects/object_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// The application text the class section carries: 128 characters between and including the
// quotation marks.
constexpr char16_t kDimAssocApplication[] =
    u"\"AcDbDimAssoc|Product Desc:     Dimension associativity|Company:          mireval|WEB Address:      "
    u"mireval.invalid            \"";
// std::size counts the terminating zero of the literal, hence the minus one.
static_assert(std::size(kDimAssocApplication) - 1 == 128);

}  // namespace

// An abstract class has no instance to make, so it registers no constructor function.
QV_RX_DEFINE_MEMBERS(QvDbPointRef, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbOsnapPointRef, QvDbPointRef, QvDbOsnapPointRef::constructInstance)
QV_RX_DEFINE_MEMBERS_NAMED(QvDbDimAssoc, "AcDbDimAssoc", QvDbObject, QvDbDimAssoc::constructInstance, kQvDwgVersionR13, 0, 0,
                           u"DIMASSOC", kDimAssocApplication)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbDimAssoc, QvDbDimAssocImpl)

QvRxObject* QvDbOsnapPointRef::constructInstance() {
  // detach gives up the smart pointer's hold, so the new object outlives this temporary and the
  // caller receives its reference.
  return QvRxObjectImpl<QvDbOsnapPointRef>::createObject().detach();
}

namespace {

using Impl = QvDbDimAssocImpl;
using Context = QvFieldContext<Impl>;

const char16_t kAssocMarker[] = u"AcDbDimAssoc";
// Stands at the head of every link of a chain in both formats. The DXF reading compares it; the
// DWG reading only steps past it.
const char16_t kOsnapMarker[] = u"AcDbOsnapPointRef";
// A chain of references longer than this is damage (it would only come from a hostile file).
constexpr int kLongestChain = 256;

// The rows marked with this serve groupOf as a table of group numbers. Their values are written
// and read by the functions of the "pointRefs" row.
bool never(const Impl&) { return false; }
void writeDwgFlags(Impl& impl, QvDbDwgFiler* filer);
void readDwgFlags(Context& context, QvDbDwgFiler* filer);
void writeDxfFlags(const Context& context, QvDbDxfFiler* filer, int group);
bool readDxfFlags(Context& context, QvDbDxfFiler* filer, int group, int code);
void writeDwgRefs(Impl& impl, QvDbDwgFiler* filer);
void readDwgRefs(Context& context, QvDbDwgFiler* filer);
void writeDxfRefs(const Context& context, QvDbDxfFiler* filer, int group);
bool readDxfRefGroup(Context& context, QvDbDxfFiler* filer, int group, int code);

// DXF order; the DWG items by their places. The rows after "pointRefs" name the groups of a
// reference (an intersection path's groups are its main path's plus one).
QV_FIELD_ROWS_BEGIN(QvDbDimAssocImpl)
    {QV_MEMBER(dimensionId), .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dxf = 330,
     .dwg = kQvDwgPlain, .dwgPlace = 4},
    {.member = "associationFlags", .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .hand = {.writeDwg = writeDwgFlags, .readDwg = readDwgFlags, .writeDxf = writeDxfFlags,
              .readDxf = readDxfFlags}},
    {QV_MEMBER(transSpace), .type = QvFieldType::kBool, .dxf = 70, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(rotatedType), .type = QvFieldType::kUInt8, .dxf = 71, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {.member = "pointRefs", .dxf = 1, .dwg = kQvDwgPlain, .dwgPlace = 5,
     .hand = {.writeDwg = writeDwgRefs, .readDwg = readDwgRefs, .writeDxf = writeDxfRefs,
              .readDxf = readDxfRefGroup}},
    {.member = "osnapType", .present = never, .dxf = 72},
    {.member = "pathIds", .present = never, .dxf = 331},
    {.member = "subentType", .present = never, .dxf = 73},
    {.member = "subentIndex", .present = never, .dxf = 91},
    {.member = "pathHandles", .present = never, .dxf = 301},
    {.member = "nearParameter", .present = never, .dxf = 40},
    {.member = "point", .present = never, .dxf = 10},
    {.member = "chained", .present = never, .dxf = 75},
QV_FIELD_ROWS_END(kAssocFields)

// A DXF reading starts from no point reference read; a reference it fails to read answers 5.
void startDxf(Context& context) {
  // One before the first slot, because startDxfRef steps forward before it tests a flag bit.
  context.impl.readSlot = -1;
  context.impl.flagsRead = 0;
  context.impl.readRef = nullptr;
  context.impl.readFailed = false;
}
// A failure is only remembered while groups are read and becomes a result here, so the rest of the
// object's groups are still consumed. readRef is a plain pointer into the slots' references and is
// dropped once reading ends.
QvResultCode finishDxf(Context& context, QvDbDxfFiler*) {
  context.impl.readRef = nullptr;
  return context.impl.readFailed ? eQvInvalidInput : eQvOk;
}

const QvRowFiling<Impl> kAssocFiling{
    .rows = kAssocFields, .marker = kAssocMarker, .startDxf = startDxf, .finishDxf = finishDxf};

// Looks a group number up by the row's member text, for example 331 for "pathIds". A name without
// a row gives 0, so a row's text and the names passed here must be changed together.
int groupOf(std::string_view member) {
  for (const auto& row : kAssocFields.rows())
    if (member == row.member) return row.dxf;
  return 0;
}

// The flags are worked out from the slots at the moment of writing, so they agree with the
// references that follow them: slots 0 and 2 filled give 1 + 4 = 5.
void writeDwgFlags(Impl& impl, QvDbDwgFiler* filer) { filer->writeInt32(std::int32_t(impl.associationFlags())); }

// The flags say which slots the DWG data fills; they are not kept (the slots say them).
void readDwgFlags(Context& context, QvDbDwgFiler* filer) { context.impl.flagsRead = std::uint32_t(filer->readInt32()); }

void writeDxfFlags(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.associationFlags()));
}

// Another group's code is answered with false before anything is taken from the filer.
bool readDxfFlags(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.flagsRead = filer->readUInt32();
  return true;
}

void writeDwgRefs(Impl& impl, QvDbDwgFiler* filer) {
  // No slot number is written with a reference. The reader recovers it from the flags, so both
  // sides must go through the slots in ascending order.
  for (const QvDbOsnapPointRefPtr& ref : impl.pointRefs)
    if (ref) ref->writeDwg(filer);
}

// Each set flag bit of the four slots gets a new reference, read in slot order.
void readDwgRefs(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  for (int slot = 0; slot < Impl::kSlotCount; ++slot) {
    // With flags 5 the first reference in the data goes to slot 0 and the second to slot 2.
    if ((impl.flagsRead & (1u << slot)) == 0) continue;
    QvDbOsnapPointRefPtr ref = QvDbOsnapPointRef::newInstance();
    impl.pointRefs[slot] = ref;
    ref->readDwg(filer);
  }
}

void writeDxfRefs(const Context& context, QvDbDxfFiler* filer, int) {
  for (const QvDbOsnapPointRefPtr& ref : context.impl.pointRefs)
    if (ref) ref->writeDxf(filer);
}

// Group 1 starts a reference: the chained one of the reference at hand when it announced one,
// else the next slot whose flag bit is set. The other groups fill the reference at hand.
bool startDxfRef(Impl& impl, QvDbDxfFiler* filer) {
  QvString marker;
  filer->readString(marker);
  if (marker != QvString(kOsnapMarker)) return false;
  // The last link read has announced a successor, which readDxfRefValue already attached empty.
  // This group 1 moves on to it and uses up no slot.
  if (impl.readRef != nullptr && impl.readRef->lastPointRef) {
    impl.readRef = impl.readRef->lastPointRef.get();
    return true;
  }
  // With flags 9 the first reference takes slot 0, the second passes over 1 and 2 to slot 3, and a
  // third runs to 4 and fails. Flag bits above the four slots are never looked at.
  do {
    if (++impl.readSlot >= Impl::kSlotCount) return false;
  } while ((impl.flagsRead & (1u << impl.readSlot)) == 0);
  impl.pointRefs[impl.readSlot] = QvDbOsnapPointRef::newInstance();
  // The slot owns the reference; readRef only points at it and later moves along its chain.
  impl.readRef = impl.pointRefs[impl.readSlot].get();
  return true;
}

// member is the main path's group number even when path is the intersection path, so one set of
// comparisons serves both.
void readDxfPathGroup(QvDbSubentPath& path, QvDbDxfFiler* filer, int member) {
  if (member == groupOf("pathIds")) {
    path.objectIds.append(filer->readObjectId());
  } else if (member == groupOf("subentType")) {
    path.subentType = filer->readInt16();
  } else if (member == groupOf("subentIndex")) {
    path.subentIndex = filer->readInt32();
  } else {
    QvString text;
    filer->readString(text);
    path.handles.append(qvHandleFromHexText(text));
  }
}

// Counts the links including the first; null gives 0. readRef points only at the latest link, so
// the count has to start from the slot's own reference.
int chainLength(const QvDbOsnapPointRef* ref) {
  int length = 0;
  for (; ref != nullptr; ref = ref->lastPointRef.get()) ++length;
  return length;
}

void readDxfRefValue(QvDbOsnapPointRef& ref, QvDbDxfFiler* filer, int code) {
  const int pathGroups[] = {groupOf("pathIds"), groupOf("subentType"), groupOf("subentIndex"),
                            groupOf("pathHandles")};
  // The main path uses 331, 73, 91 and 301 and the intersection path 332, 74, 92 and 302. Code
  // 332, for example, matches 331 + 1 and adds an id to the intersection path. None of these eight
  // numbers equals a group tested below, and a new group must keep it so.
  for (int group : pathGroups) {
    if (code == group) return readDxfPathGroup(ref.mainPath, filer, group);
    if (code == group + 1) return readDxfPathGroup(ref.intersectionPath, filer, group);
  }
  if (code == groupOf("point")) {
    ref.point = filer->readPoint3d();
  } else if (code == groupOf("nearParameter")) {
    ref.nearParameter = filer->readDouble();
  } else if (code == groupOf("osnapType")) {
    ref.osnapType = filer->readInt16();
  } else if (code == groupOf("chained")) {
    if (filer->readInt16() == 0) return;
    // The new link stays empty for now: readRef remains on the present link until the next group 1
    // arrives.
    ref.lastPointRef = QvDbOsnapPointRef::newInstance();
  } else {
    // An unknown group's value still has to be consumed, or the reading would not get past it.
    qvSkipDxfGroup(filer);
  }
}

bool readDxfRefGroup(Context& context, QvDbDxfFiler* filer, int group, int code) {
  Impl& impl = context.impl;
  // Once a reference has failed, the remaining groups are passed over. This also keeps readSlot
  // from being used as an index after startDxfRef has run it to 4.
  if (impl.readFailed) {
    qvSkipDxfGroup(filer);
    return true;
  }
  if (code == group) {
    if (!startDxfRef(impl, filer)) impl.readFailed = true;
    return true;
  }
  // A value came before any group 1, so there is no reference to put it in.
  if (impl.readRef == nullptr) {
    impl.readFailed = true;
    qvSkipDxfGroup(filer);
    return true;
  }
  if (code == groupOf("chained") && chainLength(impl.pointRefs[impl.readSlot].get()) >= kLongestChain) {
    impl.readFailed = true;
    qvSkipDxfGroup(filer);
    return true;
  }
  readDxfRefValue(*impl.readRef, filer, code);
  return true;
}

// Success needs both an eQvOk answer and an object in hand; a null id fails without an attempt to
// open it.
bool opensForRead(QvDbObjectId id) {
  if (id.isNull()) return false;
  QvDbObjectPtr object;
  return id.openObjectWithResult(object, kQvDbForRead) == eQvOk && object;
}

}  // namespace

void QvDbSubentPath::readDwg(QvDbDwgFiler* filer) {
  const std::int32_t count = qvDwgReadIdCount(filer);
  // A writer with no ids stops after the count, so reading on would take the fields that follow
  // the path.
  if (count == 0) return;
  for (std::int32_t i = 0; i < count; ++i) objectIds.append(filer->readSoftPointer());
  subentType = filer->readInt32();
  subentIndex = filer->readInt32();
  const std::int32_t handleCount = filer->readInt32();
  // Each handle is a text of at least one unit: a larger count is damage.
  if (handleCount < 0 || std::uint64_t(handleCount) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  for (std::int32_t i = 0; i < handleCount; ++i) handles.append(qvHandleFromHexText(filer->readString()));
}

void QvDbSubentPath::writeDwg(QvDbDwgFiler* filer) const {
  filer->writeInt32(std::int32_t(objectIds.length()));
  // Without ids the type, index and handles are not written either, even when they are set.
  if (objectIds.isEmpty()) return;
  for (QvDbObjectId id : objectIds) filer->writeSoftPointer(id);
  filer->writeInt32(subentType);
  filer->writeInt32(subentIndex);
  filer->writeInt32(std::int32_t(handles.length()));
  for (QvDbHandle handle : handles) filer->writeString(qvHandleHexText(handle));
}

void QvDbSubentPath::writeDxf(QvDbDxfFiler* filer, int offset) const {
  if (objectIds.isEmpty()) return;
  // Each id is a group of its own and no count is written; the reader appends them as they come,
  // so their order is the path's order.
  for (QvDbObjectId id : objectIds) filer->writeObjectId(groupOf("pathIds") + offset, id);
  filer->writeInt16(groupOf("subentType") + offset, std::int16_t(subentType));
  filer->writeInt32(groupOf("subentIndex") + offset, subentIndex);
  for (QvDbHandle handle : handles) filer->writeString(groupOf("pathHandles") + offset, qvHandleHexText(handle));
}

// A chain is written and read link by link, never by recursion (a file decides its length).
void QvDbOsnapPointRef::writeDwg(QvDbDwgFiler* filer) const {
  for (const QvDbOsnapPointRef* ref = this; ref != nullptr; ref = ref->lastPointRef.get()) {
    filer->writeString(QvString(kOsnapMarker));
    filer->writeUInt8(std::uint8_t(ref->osnapType));
    ref->mainPath.writeDwg(filer);
    filer->writeDouble(ref->nearParameter);
    filer->writePoint3d(ref->point);
    // The path's presence is not marked in the data. The reader decides by the same test on the
    // type, which is why the type comes earlier in the link.
    if (snapsToIntersection(ref->osnapType)) ref->intersectionPath.writeDwg(filer);
    // Closes the link: true promises that another one, starting with its marker, follows at once.
    filer->writeBoolean(bool(ref->lastPointRef));
  }
}

void QvDbOsnapPointRef::readDwg(QvDbDwgFiler* filer) {
  QvDbOsnapPointRef* ref = this;
  for (int length = 1;; ++length) {
    filer->readString();
    ref->osnapType = filer->readUInt8();
    ref->mainPath.readDwg(filer);
    ref->nearParameter = filer->readDouble();
    ref->point = filer->readPoint3d();
    if (snapsToIntersection(ref->osnapType)) ref->intersectionPath.readDwg(filer);
    if (!filer->readBoolean()) return;
    // length counts this reference as 1, so a chain of 256 links is read and one that announces a
    // 257th raises.
    if (length >= kLongestChain) qvRaise(eQvObjectImproperlyRead);
    ref->lastPointRef = QvDbOsnapPointRef::newInstance();
    ref = ref->lastPointRef.get();
  }
}

void QvDbOsnapPointRef::writeDxf(QvDbDxfFiler* filer) const {
  for (const QvDbOsnapPointRef* ref = this; ref != nullptr; ref = ref->lastPointRef.get()) {
    // Group 1 must open each link, because the reader moves to a new reference on it alone.
    filer->writeString(groupOf("pointRefs"), QvString(kOsnapMarker));
    filer->writeInt16(groupOf("osnapType"), std::int16_t(ref->osnapType));
    ref->mainPath.writeDxf(filer, 0);
    filer->writeDouble(groupOf("nearParameter"), ref->nearParameter);
    filer->writePoint3d(groupOf("point"), ref->point);
    if (snapsToIntersection(ref->osnapType)) ref->intersectionPath.writeDxf(filer, 1);
    // Comes last in a link, so that the group 1 after it is taken as the chained reference and not
    // as the next slot.
    filer->writeInt16(groupOf("chained"), ref->lastPointRef ? 1 : 0);
  }
}

QvResultCode QvDbOsnapPointRef::readDxf(QvDbDxfFiler*) { return eQvOk; }

// A path through block references snaps to a point in the block's coordinates, which the
// object's own geometry does not give: only a path of the object alone is followed.
bool QvDbOsnapPointRef::watches(QvDbObjectId id) const {
  return mainPath.objectIds.length() == 1 && mainPath.objectIds[0] == id;
}

namespace {

constexpr std::int32_t kCenterSnap = 3;

// The parameter range of a curve; false when it has none of any length.
bool parameterRange(const QvDbCurve& curve, double& start, double& end) {
  if (curve.startParameter(start) != eQvOk || curve.endParameter(end) != eQvOk) return false;
  // notePlace divides by this length, so a range of nearly zero is refused. The absolute value
  // lets a range that runs downwards pass.
  return std::isfinite(start) && std::isfinite(end) && std::abs(end - start) > 1e-12;
}

const QvDbCurve* asCurve(const QvDbObject* object) {
  return qvIsKindOf(object, QvDbCurve::staticClass()) ? static_cast<const QvDbCurve*>(object) : nullptr;
}

// When the object is neither a circle nor an arc the answer is false and center is left untouched.
bool centerOf(const QvDbObject* object, QvGePoint3d& center) {
  if (qvIsKindOf(object, QvDbCircle::staticClass())) {
    center = static_cast<const QvDbCircle*>(object)->center();
    return true;
  }
  if (qvIsKindOf(object, QvDbArc::staticClass())) {
    center = static_cast<const QvDbArc*>(object)->center();
    return true;
  }
  return false;
}

}  // namespace

void QvDbOsnapPointRef::notePlace(const QvDbObject* object) {
  // Cleared first, so that a failure below leaves no place from an earlier change for followPlace
  // to use.
  noted = Noted::kNothing;
  QvGePoint3d center;
  // The centre does not lie on the curve, so no parameter could describe it. A centre snap on
  // another kind of object falls through to the fraction.
  if (osnapType == kCenterSnap && centerOf(object, center)) {
    noted = Noted::kCenter;
    return;
  }
  const auto* curve = asCurve(object);
  double start = 0.0, end = 0.0, at = 0.0;
  if (curve == nullptr || !parameterRange(*curve, start, end)) return;
  if (curve->parameterAtPoint(point, at) != eQvOk || !std::isfinite(at)) return;
  // A fraction survives a change of the range: parameter 2.5 in a range of 0 to 10 is noted as
  // 0.25, and if the range becomes 0 to 20 followPlace evaluates the curve at 5.
  notedFraction = (at - start) / (end - start);
  noted = Noted::kFraction;
}

bool QvDbOsnapPointRef::followPlace(const QvDbObject* object, QvGePoint3d& moved) const {
  // The object is tested again as it is now: if it is no longer a circle or arc, nothing moves.
  if (noted == Noted::kCenter) return centerOf(object, moved);
  const auto* curve = asCurve(object);
  double start = 0.0, end = 0.0;
  if (noted != Noted::kFraction || curve == nullptr || !parameterRange(*curve, start, end)) return false;
  return curve->pointAtParameter(start + notedFraction * (end - start), moved) == eQvOk;
}

// Computed from the slots at each call, so setPointRef has no stored flags to keep in step.
std::uint32_t QvDbDimAssocImpl::associationFlags() const {
  std::uint32_t flags = 0;
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (pointRefs[slot]) flags |= 1u << slot;
  return flags;
}

void QvDbDimAssocImpl::audit(QvDbObject* object, QvAuditInfo* info) {
  QvDbObjectImpl::audit(object, info);
  // A null dimension id fails this test too and is reported like one that does not open.
  if (opensForRead(dimensionId)) return;
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  info->countErrorsFound(1);
  info->printObjectError(object, qvAuditMessage(services, eQvDimensionIdText, qvAuditIdText(dimensionId)),
                         qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, eQvRemovedText));
  // Without fixing, the error is counted and printed but the association stays.
  if (info->shouldFixErrors()) setErasedBit(true);
}

QvDbObjectId QvDbDimAssoc::dimensionId() const {
  requireReadAccess();
  return assocImpl()->dimensionId;
}

void QvDbDimAssoc::setDimensionId(QvDbObjectId id) {
  requireWriteAccess();
  assocImpl()->dimensionId = id;
}

QvDbOsnapPointRefPtr QvDbDimAssoc::pointRef(int slot) const {
  requireReadAccess();
  if (slot < 0 || slot >= QvDbDimAssocImpl::kSlotCount) qvRaise(eQvInvalidInput);
  // The caller gets the slot's own smart pointer, so a change made through it reaches the
  // association's reference.
  return assocImpl()->pointRefs[slot];
}

void QvDbDimAssoc::setPointRef(int slot, const QvDbOsnapPointRefPtr& ref) {
  if (slot < 0 || slot >= QvDbDimAssocImpl::kSlotCount) qvRaise(eQvInvalidInput);
  requireWriteAccess();
  // A null ref empties the slot, and its flag bit goes with it.
  assocImpl()->pointRefs[slot] = ref;
}

std::uint32_t QvDbDimAssoc::associationFlags() const {
  requireReadAccess();
  return assocImpl()->associationFlags();
}

QV_ROW_FILING(QvDbDimAssoc, QvDbObject, assocImpl, kAssocFiling)

void QvDbDimAssoc::openForChangeNotice(const QvDbObject* object) {
  // This has to run while the object still has its old geometry. It sets only the noted fields,
  // which are not filed.
  requireNotifyAccess();
  if (object == nullptr) return;
  for (const QvDbOsnapPointRefPtr& ref : assocImpl()->pointRefs)
    if (ref && ref->watches(object->objectId())) ref->notePlace(object);
}

std::uint32_t QvDbDimAssoc::followGeometry(const QvDbObject* changed,
                                           QvGePoint3d (&points)[QvDbDimAssocImpl::kSlotCount]) {
  requireReadAccess();
  std::uint32_t moved = 0;
  // No object means no slot moved, and points is left as the caller passed it.
  if (changed == nullptr) return moved;
  QvDbDimAssocImpl& impl = *assocImpl();
  for (int slot = 0; slot < QvDbDimAssocImpl::kSlotCount; ++slot) {
    const QvDbOsnapPointRefPtr& ref = impl.pointRefs[slot];
    // The new places are collected in points first and no reference is altered yet. Slots 0 and 2
    // moving give the answer 5; only entries whose bit is set hold a followed point.
    if (ref && ref->watches(changed->objectId()) && ref->followPlace(changed, points[slot])) moved |= 1u << slot;
  }
  // A change that moves nothing ends here, so read access is enough for it.
  if (moved == 0) return moved;
  requireWriteAccess();
  for (int slot = 0; slot < QvDbDimAssocImpl::kSlotCount; ++slot)
    if ((moved & (1u << slot)) != 0) impl.pointRefs[slot]->point = points[slot];
  return moved;
}

// No point moves here; the references keep their old points until followGeometry is called.
void QvDbDimAssoc::geometryNotice(const QvDbObject* object) { qvScheduleRecomputeOnChange(this, object); }
