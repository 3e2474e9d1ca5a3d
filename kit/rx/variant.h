// A tagged value whose kind is known only at run time: nothing, a wide or narrow string, a
// boolean, an integer of 8 to 64 bits, a double, an object pointer, an array of any of these
// (kind 128 + k), or a pointer to such a value or array owned elsewhere (64 + k, 192 + k).
//
// Plain values live in eight data bytes. A change between kinds that do not share storage
// clears them, and the setters write only their own width, so a wider integer read of a
// narrower kind gives the value zero-extended. The 64-bit integer and the pointer kinds share
// their storage. Subclasses add kinds by overriding setVarType for their own kinds.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <variant>

#include "kit/rx/ansi_string.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

class QvError_InvalidVariantType : public QvError {
 public:
  QvError_InvalidVariantType() : QvError(eQvInvalidResBuf) {}
};

class QvVariant {
 public:
  enum Kind : std::uint32_t {
    kEmpty = 0,
    kString = 1,
    kBool = 2,
    kInt8 = 3,
    kInt16 = 4,
    kInt32 = 5,
    kInt64 = 6,
    kDouble = 7,
    kAnsiString = 8,
    kObject = 9,
    kByReference = 64,  // + a kind: a pointer to a value owned elsewhere
    kArray = 128,       // + a kind: an array of that kind
  };

  QvVariant() = default;
  QvVariant(const QvVariant&) = delete;
  QvVariant& operator=(const QvVariant&) = delete;
  virtual ~QvVariant() = default;

  std::uint32_t varType() const { return kind_; }
  // Changes the kind, making the new kind's empty value unless old and new share storage.
  // Code 5 for a kind this class does not hold (nothing changes).
  virtual void setVarType(std::uint32_t kind);

  void setString(const QvString& value);
  void setAnsiString(const QvAnsiString& value);
  void setBool(bool value) { setPlain(kBool, value); }
  void setInt8(std::int8_t value) { setPlain(kInt8, value); }
  void setInt16(std::int16_t value) { setPlain(kInt16, value); }
  void setInt32(std::int32_t value) { setPlain(kInt32, value); }
  void setInt64(std::int64_t value) { setPlain(kInt64, value); }
  void setDouble(double value) { setPlain(kDouble, value); }
  // Adds a reference to the object (none when it is already stored) and releases the old one.
  void setObject(const QvRxObject* object);
  // Shares the array's buffer.
  template <class T>
  void setArray(const QvArray<T>& array);
  // A pointer to a value (kind 64 + k) or an array (192 + k) owned elsewhere.
  void setReference(std::uint32_t valueKind, void* value);
  void setArrayReference(std::uint32_t valueKind, void* array);
  // Takes other's kind and value (texts, arrays and objects shared). A kind this class does
  // not hold (a subclass's own) throws QvError_InvalidVariantType before anything changes.
  void assign(const QvVariant& other);

  // Each getter accepts its own kind (the integer reads also the narrower integer kinds and
  // the boolean) and throws QvError_InvalidVariantType (68) for any other.
  const QvString& getString() const;
  const QvAnsiString& getAnsiString() const;
  const QvRxObjectPtr& getObject() const;
  bool getBool() const;
  std::int8_t asInt8() const { return readPlain<std::int8_t>(kInt8); }
  std::int16_t asInt16() const { return readPlain<std::int16_t>(kInt16); }
  std::int32_t asInt32() const { return readPlain<std::int32_t>(kInt32); }
  std::int64_t asInt64() const { return readPlain<std::int64_t>(kInt64); }
  double getDouble() const;
  template <class T>
  const QvArray<T>& getArray() const;
  void* getReference(std::uint32_t valueKind) const;
  void* getArrayReference(std::uint32_t valueKind) const;

 protected:
  // The kind word alone, for subclasses that hold kinds of their own.
  void setKindWord(std::uint32_t kind) { kind_ = kind; }

  // For a subclass keeping the kinds first..last in a std::variant of its own whose
  // alternative 1 + (kind - first) is that kind's storage (alternative 0 empty): switches to
  // kind, making the new kind's empty storage and emptying the side left.
  template <class Own>
  void switchOwnKind(Own& own, std::uint32_t first, std::uint32_t last, std::uint32_t kind);
  // The storage of an own kind; QvError_InvalidVariantType unless the variant holds kind.
  template <class T, class Own>
  const T& ownValue(const Own& own, std::uint32_t kind) const {
    require(kind);
    return std::get<T>(own);
  }

 private:
  using Stored =
      std::variant<std::monostate, QvString, QvAnsiString, QvRxObjectPtr, QvArray<QvString>,
                   QvArray<bool>, QvArray<std::int8_t>, QvArray<std::int16_t>,
                   QvArray<std::int32_t>, QvArray<std::int64_t>, QvArray<double>,
                   QvArray<QvAnsiString>, QvArray<QvRxObjectPtr>>;

  template <class T>
  void setPlain(std::uint32_t kind, T value);
  template <class T>
  T readPlain(std::uint32_t widestKind) const;
  void require(std::uint32_t kind) const;

  std::uint32_t kind_ = kEmpty;
  std::uint64_t data_ = 0;
  Stored stored_;
};

// The kind of an array's elements.
template <class T>
constexpr std::uint32_t qvVariantKindOf() {
  if constexpr (std::is_same_v<T, QvString>) return QvVariant::kString;
  if constexpr (std::is_same_v<T, bool>) return QvVariant::kBool;
  if constexpr (std::is_same_v<T, std::int8_t>) return QvVariant::kInt8;
  if constexpr (std::is_same_v<T, std::int16_t>) return QvVariant::kInt16;
  if constexpr (std::is_same_v<T, std::int32_t>) return QvVariant::kInt32;
  if constexpr (std::is_same_v<T, std::int64_t>) return QvVariant::kInt64;
  if constexpr (std::is_same_v<T, double>) return QvVariant::kDouble;
  if constexpr (std::is_same_v<T, QvAnsiString>) return QvVariant::kAnsiString;
  if constexpr (std::is_same_v<T, QvRxObjectPtr>) return QvVariant::kObject;
}

template <class T>
void QvVariant::setArray(const QvArray<T>& array) {
  const QvArray<T> shared = array;  // the reference is taken before the old value goes
  setVarType(kArray + qvVariantKindOf<T>());
  std::get<QvArray<T>>(stored_) = shared;
}

template <class T>
const QvArray<T>& QvVariant::getArray() const {
  require(kArray + qvVariantKindOf<T>());
  return std::get<QvArray<T>>(stored_);
}

template <class Own>
void QvVariant::switchOwnKind(Own& own, std::uint32_t first, std::uint32_t last,
                              std::uint32_t kind) {
  if (kind == kind_) return;
  const bool ownOld = kind_ >= first && kind_ <= last;
  if (kind < first || kind > last) {
    if (ownOld) {
      own.template emplace<0>();
      kind_ = kEmpty;
    }
    QvVariant::setVarType(kind);
    return;
  }
  if (!ownOld) QvVariant::setVarType(kEmpty);
  const std::size_t index = 1 + (kind - first);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((index == I ? (void)own.template emplace<I>() : void()), ...);
  }(std::make_index_sequence<std::variant_size_v<Own>>());
  kind_ = kind;
}

template <class T>
void QvVariant::setPlain(std::uint32_t kind, T value) {
  setVarType(kind);
  std::memcpy(&data_, &value, sizeof value);
}

template <class T>
T QvVariant::readPlain(std::uint32_t widestKind) const {
  if (kind_ < kBool || kind_ > widestKind) throw QvError_InvalidVariantType();
  T value;
  std::memcpy(&value, &data_, sizeof value);
  return value;
}
