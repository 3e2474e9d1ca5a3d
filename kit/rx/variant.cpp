/*
 * Switches a tagged value between kinds and checks the kind before a typed read. The setters go
 * through the virtual setVarType, which asks storageOf whether the present storage can stay, and
 * then fill either data_ or the matching alternative of stored_. The getters call require first,
 * so std::get and the pointer casts meet only storage that fits kind_. The three fields therefore
 * have to change together.
 */
#include "kit/rx/variant.h"

#include <cstring>

namespace {

// Leaves out kEmpty, so there is no array of, or pointer to, nothing.
bool isValueKind(std::uint32_t kind) { return kind >= QvVariant::kString && kind <= QvVariant::kObject; }

// Kinds that share their storage have the same number: the 64-bit integer and every pointer
// kind; each other kind has its own. -1 for a kind the base class does not hold.
int storageOf(std::uint32_t kind) {
  if (kind == QvVariant::kEmpty) return 0;
  // The mask takes off the 64 and 128 flags: 200 is 128 + 64 + 8 and passes as base kind 8, while
  // 64 alone leaves 0 and is refused.
  if (kind > 0xFF || !isValueKind(kind & 0x3F)) return -1;
  // Kinds 69 (64 + 5) and 197 (192 + 5) both give 6, but the array kind 133 stays 133.
  return (kind & QvVariant::kByReference) != 0 ? int(QvVariant::kInt64) : int(kind);
}

}  // namespace

void QvVariant::setVarType(std::uint32_t kind) {
  const int storage = storageOf(kind);
  if (storage < 0) qvRaise(eQvInvalidInput);
  // When kind_ is one that storageOf refuses, its -1 never equals storage, so the storage is made
  // anew.
  if (storage != storageOf(kind_)) {
    data_ = 0;
    switch (kind) {
      case kString: stored_.emplace<QvString>(); break;
      case kAnsiString: stored_.emplace<QvAnsiString>(); break;
      case kObject: stored_.emplace<QvRxObjectPtr>(); break;
      case kArray + kString: stored_.emplace<QvArray<QvString>>(); break;
      case kArray + kBool: stored_.emplace<QvArray<bool>>(); break;
      case kArray + kInt8: stored_.emplace<QvArray<std::int8_t>>(); break;
      case kArray + kInt16: stored_.emplace<QvArray<std::int16_t>>(); break;
      case kArray + kInt32: stored_.emplace<QvArray<std::int32_t>>(); break;
      case kArray + kInt64: stored_.emplace<QvArray<std::int64_t>>(); break;
      case kArray + kDouble: stored_.emplace<QvArray<double>>(); break;
      case kArray + kAnsiString: stored_.emplace<QvArray<QvAnsiString>>(); break;
      case kArray + kObject: stored_.emplace<QvArray<QvRxObjectPtr>>(); break;
      // Plain and pointer kinds keep their value in data_; the monostate lets go of any text,
      // array or object held before.
      default: stored_.emplace<std::monostate>();
    }
  }
  kind_ = kind;
}

void QvVariant::setString(const QvString& value) {
  // value may be an element of the array stored here, which setVarType destroys; the copy outlives
  // it.
  const QvString shared = value;
  setVarType(kString);
  std::get<QvString>(stored_) = shared;
}

void QvVariant::setAnsiString(const QvAnsiString& value) {
  const QvAnsiString shared = value;
  setVarType(kAnsiString);
  std::get<QvAnsiString>(stored_) = shared;
}

void QvVariant::setObject(const QvRxObject* object) {
  setVarType(kObject);
  QvRxObjectPtr& stored = std::get<QvRxObjectPtr>(stored_);
  if (stored.get() != object) stored = QvRxObjectPtr(object);
}

void QvVariant::setReference(std::uint32_t valueKind, void* value) {
  // Without this test a valueKind of 133 would add up to 197, which setVarType accepts as a
  // pointer to an array.
  if (!isValueKind(valueKind)) qvRaise(eQvInvalidInput);
  setVarType(kByReference + valueKind);
  // Only the address is kept and nothing here frees it, so the target must outlive its use through
  // this variant.
  data_ = reinterpret_cast<std::uintptr_t>(value);
}

void QvVariant::setArrayReference(std::uint32_t valueKind, void* array) {
  if (!isValueKind(valueKind)) qvRaise(eQvInvalidInput);
  setVarType(kByReference + kArray + valueKind);
  data_ = reinterpret_cast<std::uintptr_t>(array);
}

void QvVariant::assign(const QvVariant& other) {
  if (&other == this) return;
  // Tested ahead of setVarType, whose own refusal is a different error, eQvInvalidInput.
  if (storageOf(other.kind_) < 0) throw QvError_InvalidVariantType();
  const Stored shared = other.stored_;  // the references are taken before the old value goes
  setVarType(other.kind_);
  data_ = other.data_;
  stored_ = shared;
}

void QvVariant::require(std::uint32_t kind) const {
  if (kind_ != kind) throw QvError_InvalidVariantType();
}

// The reference points into stored_, so it ends when a change of kind replaces the storage.
const QvString& QvVariant::getString() const {
  require(kString);
  return std::get<QvString>(stored_);
}

const QvAnsiString& QvVariant::getAnsiString() const {
  require(kAnsiString);
  return std::get<QvAnsiString>(stored_);
}

const QvRxObjectPtr& QvVariant::getObject() const {
  require(kObject);
  return std::get<QvRxObjectPtr>(stored_);
}

bool QvVariant::getBool() const {
  require(kBool);
  return (data_ & 0xFF) != 0;
}

double QvVariant::getDouble() const {
  require(kDouble);
  double value;
  // Copies the bits back as setPlain stored them; no numeric conversion takes place.
  std::memcpy(&value, &data_, sizeof value);
  return value;
}

void* QvVariant::getReference(std::uint32_t valueKind) const {
  require(kByReference + valueKind);
  return reinterpret_cast<void*>(std::uintptr_t(data_));
}

// Kinds 69 and 197 share storage but differ in kind_, so a pointer to a value cannot be read here
// as one to an array.
void* QvVariant::getArrayReference(std::uint32_t valueKind) const {
  require(kByReference + kArray + valueKind);
  return reinterpret_cast<void*>(std::uintptr_t(data_));
}
