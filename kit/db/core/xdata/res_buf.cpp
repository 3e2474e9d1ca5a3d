/*
 * Keeps one typed value per buffer in a variant whose alternative follows from the type code, and
 * links buffers into owned chains. The constructor, setTypeCode and assignFrom keep code and
 * alternative in step; getters and setters test the code or its value kind first, then take the
 * alternative storageOf assigns to it. Flags, integers, reals and bare handles share 64 raw bits,
 * so the kind alone tells how to read them. A link holds a reference to the next buffer, so the
 * order in which links are moved matters.
 */
#include "kit/db/core/xdata/res_buf.h"

#include <cstring>

#include "kit/db/core/database/database.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/selection_classes.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"

namespace {

QvRxObject* newResBuf() { return new QvRxObjectImpl<QvResBuf>(); }

// The value-type codes that carry no value at all.
bool carriesNoValue(int code) {
  return code == 5000 || code == 5014 || (code >= 5016 && code <= 5019) || code == 5021;
}

// These codes keep a whole id, not the bare handle bits of the other reference codes, so the value
// kind alone cannot settle how they are stored.
bool holdsId(int code) { return code == kQvResBufObjectId || code == kQvResBufEntityId; }

}  // namespace

QV_RX_DEFINE_MEMBERS(QvResBuf, QvRxObject, newResBuf)

QvResBuf::~QvResBuf() {
  // Each buffer held only by its predecessor hands its own next link over before it goes, so
  // a chain of any length is freed without recursion.
  QvResBufPtr link = std::move(next_);
  // A count of 1 means link is the only holder. With A -> B -> C and C held elsewhere too,
  // destroying A frees B and stops at C, whose count is 2; dropping link then leaves C and its
  // tail whole.
  while (link && link->referenceCount() == 1) {
    // The next link is taken out before link lets its buffer go, so that buffer's own destructor
    // finds no chain to walk.
    QvResBufPtr after = std::move(link->next_);
    link = std::move(after);
  }
}

QvResBufPtr QvResBuf::create(int typeCode) {
  // Made by the class's own creation function, the buffer is handed out as it is made, its
  // value made once in the code's storage, without the protocol query newInstance casts it by;
  // any other creation function goes through newInstance.
  const QvRxClass* cls = staticClass();
  if (cls != nullptr && cls->creationFunction() == newResBuf)
    return QvResBufPtr::adopt(new QvRxObjectImpl<QvResBuf>(typeCode));
  QvResBufPtr buffer = newInstance();
  buffer->setTypeCode(typeCode);
  return buffer;
}

// Inline where a buffer is made or given a code: a call would cost about as much as the look-up.
[[gnu::always_inline]] inline std::size_t QvResBuf::storageOf(int code) {
  // Each number is the position of an alternative in Value, counted from 0, so reordering Value
  // means changing these and the cases of initialValue. The special codes are tested first because
  // their value kind does not tell their storage.
  if (holdsId(code)) return 1;
  if (code == kQvResBufSelectionSet) return 2;
  if (code == kQvResBufNested) return 3;
  if (code == kQvResBufColor) return 4;
  const QvDxfValueKind kind = qvDxfValueKind(code);
  if (qvIsTextKind(kind)) return 5;
  if (kind == kQvDxfPoint) return 6;
  if (kind == kQvDxfBinaryChunk) return 7;
  return 0;
}

[[gnu::always_inline]] inline QvResBuf::Value QvResBuf::initialValue(int code) {
  switch (storageOf(code)) {
    case 1: return QvDbObjectId();
    case 2: return SelectionSet();
    case 3: return Nested();
    case 4: return QvCmColor();
    case 5: return QvString();
    case 6: return QvGePoint3d();
    case 7: return QvBinaryData();
    default: return Plain{0};
  }
}

// The initial value made where it is kept, with no other value made first.
QvResBuf::QvResBuf(int typeCode) : typeCode_(typeCode), value_(initialValue(typeCode)) {}

void QvResBuf::setTypeCode(int code) {
  // Codes sharing a storage keep the raw content unconverted: 1.0 under a real code is the bits
  // 0x3FF0000000000000, which an int32 code then reads as 0 from the low half.
  if (storageOf(code) != value_.index()) value_ = initialValue(code);
  typeCode_ = code;
}

QvResBuf* QvResBuf::setNext(QvResBuf* next) {
  next_ = QvResBufPtr(next);
  return next;
}

QvResBuf* QvResBuf::setNext(QvResBufPtr&& next) {
  next_ = QvResBufPtr(std::move(next));  // the old link goes at once, as above
  return next_.get();
}

QvResBuf* QvResBuf::lastOfChain(QvResBuf* chain) {
  if (chain == nullptr) qvRaise(eQvNullObjectPointer);
  while (chain->next_) chain = chain->next_.get();
  return chain;
}

QvResBuf* QvResBuf::insertChain(QvResBuf* chain) {
  QvResBufPtr keep(chain);  // the chain may hold the last other reference to itself
  // The old tail goes to the end of chain before next_ is overwritten: inserting X -> Y into A ->
  // B first makes Y -> B, then A -> X, giving A, X, Y, B.
  lastOfChain(chain)->next_ = std::move(next_);
  next_ = keep;
  return chain;
}

void QvResBuf::assignFrom(const QvRxObject* other) {
  if (other == nullptr) return;
  const QvResBufPtr source(other);
  const int code = source->typeCode_;
  const bool copyable = holdsId(code) || code == kQvResBufSelectionSet || code == kQvResBufColor ||
                        code == kQvResBufNested || qvDxfValueKind(code) != kQvDxfNoValue;
  if (!copyable && !carriesNoValue(code)) qvRaise(eQvInvalidGroupCode);
  // The copy is finished before anything here changes, so one that throws leaves the buffer as it
  // was. Nested buffers and selection sets are shared, not duplicated. Code and alternative
  // already match in the source, so storageOf is not asked again.
  Value copy = source->value_;
  typeCode_ = code;
  value_ = std::move(copy);
}

// Called before the value is touched, so a refused call changes nothing. The point and binary
// chunk getters raise eQvInvalidGroupCode themselves instead.
void QvResBuf::requireKind(bool accepted) const {
  if (!accepted) throw QvError_InvalidResBuf();
}

template <class T>
T& QvResBuf::stored() {
  return std::get<T>(value_);
}

template <class T>
const T& QvResBuf::stored() const {
  return std::get<T>(value_);
}

void QvResBuf::setPlain(std::uint64_t bits) { stored<Plain>().bits = bits; }

// ---- getters

bool QvResBuf::getBool() const {
  const QvDxfValueKind k = kind();
  requireKind(k == kQvDxfBool || k == kQvDxfInt16);
  // Only the bits belonging to the kind count: 256 under an int16 code is 0x0100 and reads true,
  // though its low byte is 0.
  const std::uint64_t bits = stored<Plain>().bits;
  return k == kQvDxfBool ? (bits & 0xFF) != 0 : (bits & 0xFFFF) != 0;
}

std::int8_t QvResBuf::getInt8() const { return std::int8_t(getInt16()); }

std::int16_t QvResBuf::getInt16() const {
  const QvDxfValueKind k = kind();
  requireKind(k == kQvDxfInt8 || k == kQvDxfInt16);
  return std::int16_t(stored<Plain>().bits);
}

std::int32_t QvResBuf::getInt32() const {
  if (kind() == kQvDxfInt32) return std::int32_t(stored<Plain>().bits);
  return getInt16();
}

// Widening goes through the narrower getters so the sign is restored from the stored width: -1
// under an int32 code is held as 0x00000000FFFFFFFF and still reads as -1. getInt16, last in the
// line, refuses the remaining kinds.
std::int64_t QvResBuf::getInt64() const {
  if (kind() == kQvDxfInt64) return std::int64_t(stored<Plain>().bits);
  return getInt32();
}

double QvResBuf::getDouble() const {
  const QvDxfValueKind k = kind();
  requireKind(k == kQvDxfReal || k == kQvDxfAngle);
  double value;
  std::memcpy(&value, &stored<Plain>().bits, sizeof value);
  return value;
}

QvGePoint3d QvResBuf::getPoint3d() const {
  if (kind() != kQvDxfPoint) qvRaise(eQvInvalidGroupCode);
  return stored<QvGePoint3d>();
}

QvBinaryData QvResBuf::getBinaryChunk() const {
  if (kind() != kQvDxfBinaryChunk) qvRaise(eQvInvalidGroupCode);
  return stored<QvBinaryData>();
}

const QvString& QvResBuf::getString() const {
  requireKind(qvIsTextKind(kind()));
  return stored<QvString>();
}

QvDbHandle QvResBuf::getHandle() const {
  const QvDxfValueKind k = kind();
  if (k == kQvDxfLayerName || k == kQvDxfHandleText)
    return qvHandleFromHexText(stored<QvString>());
  // Has to come before the read of the plain bits: these codes hold no Plain, and std::get would
  // throw.
  if (holdsId(typeCode_)) return stored<QvDbObjectId>().handle();
  requireKind(qvIsReferenceKind(k));
  return stored<Plain>().bits;
}

QvDbObjectId QvResBuf::getObjectId(QvDbDatabase* database) const {
  if (holdsId(typeCode_)) return stored<QvDbObjectId>();
  // Asked first, so a code of the wrong kind is reported ahead of a missing database.
  const QvDbHandle handle = getHandle();
  if (database == nullptr) qvRaise(eQvNoDatabase);
  return database->idFromHandle(handle);
}

// The pointer leads into the variant, so it must not be used once the buffer is gone or its code
// has moved to another storage.
QvDbObjectId* QvResBuf::objectIdStorage() {
  requireKind(holdsId(typeCode_));
  return &stored<QvDbObjectId>();
}

QvCmColor QvResBuf::getColor() const {
  requireKind(typeCode_ == kQvResBufColor);
  return stored<QvCmColor>();
}

QvResBufPtr QvResBuf::getResBuf() const {
  requireKind(typeCode_ == kQvResBufNested);
  return stored<Nested>().held;
}

QvRxObjectPtr QvResBuf::getSelectionSet() const {
  requireKind(typeCode_ == kQvResBufSelectionSet);
  const QvRxObjectPtr& held = stored<SelectionSet>().held;
  // The class is tested here since setSelectionSet stores whatever object it is given; null is
  // answered as null.
  if (held && !qvIsKindOf(held.get(), QvDbSelectionSet::staticClass())) qvRaise(eQvNotThatKindOfClass);
  return held;
}

// ---- setters

void QvResBuf::setBool(bool value) {
  requireKind(kind() == kQvDxfBool);
  setPlain(value ? 1 : 0);
}

void QvResBuf::setInt8(std::int8_t value) {
  requireKind(kind() == kQvDxfInt8);
  // Widened to 16 signed bits because getInt16 reads this kind too: -1 is stored as 0xFFFF,
  // whereas 0xFF would read back as 255.
  setPlain(std::uint16_t(std::int16_t(value)));
}

void QvResBuf::setInt16(std::int16_t value) {
  requireKind(kind() == kQvDxfInt16);
  setPlain(std::uint16_t(value));
}

void QvResBuf::setInt32(std::int32_t value) {
  requireKind(kind() == kQvDxfInt32);
  setPlain(std::uint32_t(value));
}

void QvResBuf::setInt64(std::int64_t value) {
  requireKind(kind() == kQvDxfInt64);
  setPlain(std::uint64_t(value));
}

void QvResBuf::setDouble(double value) {
  const QvDxfValueKind k = kind();
  requireKind(k == kQvDxfReal || k == kQvDxfAngle);
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  setPlain(bits);
}

void QvResBuf::setPoint2d(const QvGePoint2d& value) { setVector2d({value.x, value.y}); }

void QvResBuf::setVector2d(const QvGeVector2d& value) {
  requireKind(kind() == kQvDxfPoint);
  QvGePoint3d& point = stored<QvGePoint3d>();
  point.x = value.x;
  point.y = value.y;
}

void QvResBuf::setPoint3d(const QvGePoint3d& value) {
  requireKind(kind() == kQvDxfPoint);
  stored<QvGePoint3d>() = value;
}

void QvResBuf::setVector3d(const QvGeVector3d& value) { setPoint3d({value.x, value.y, value.z}); }

void QvResBuf::setBinaryChunk(const QvBinaryData& value) {
  requireKind(kind() == kQvDxfBinaryChunk);
  stored<QvBinaryData>() = value;
}

void QvResBuf::setString(const QvString& value) {
  requireKind(qvIsTextKind(kind()));
  stored<QvString>() = value;
}

void QvResBuf::setHandle(QvDbHandle handle) {
  const QvDxfValueKind k = kind();
  if (k == kQvDxfLayerName || k == kQvDxfHandleText) {
    stored<QvString>() = qvHandleHexText(handle);
    return;
  }
  // A code holding an id cannot take a bare handle: it has no database to find the id in.
  requireKind(qvIsReferenceKind(k) && !holdsId(typeCode_));
  setPlain(handle);
}

void QvResBuf::setObjectId(QvDbObjectId id) {
  if (holdsId(typeCode_)) {
    stored<QvDbObjectId>() = id;
    return;
  }
  // Only the handle is kept, so reading the id back needs a database.
  setHandle(id.handle());
}

void QvResBuf::setColor(const QvCmColor& color) {
  requireKind(typeCode_ == kQvResBufColor);
  value_.emplace<QvCmColor>(color);  // the word as it is, not normalised
}

void QvResBuf::setResBuf(QvResBuf* nested) {
  requireKind(typeCode_ == kQvResBufNested);
  QvResBufPtr& held = stored<Nested>().held;
  if (held.get() != nested) held = QvResBufPtr(nested);
}

void QvResBuf::setSelectionSet(QvRxObject* selectionSet) {
  requireKind(typeCode_ == kQvResBufSelectionSet);
  QvRxObjectPtr& held = stored<SelectionSet>().held;
  if (held.get() != selectionSet) held = QvRxObjectPtr(selectionSet);
}
