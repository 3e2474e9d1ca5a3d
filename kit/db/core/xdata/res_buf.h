// A result buffer: one typed value under a type code (a DXF group code or one of the kit's
// value-type codes 5000-5023), linked to the next buffer of a chain. Chains carry extended
// data, xrecord data, the items DXF filers read and write one at a time, system-variable
// values and dimension-style overrides. The value kind of the type code (qvDxfValueKind)
// decides how the value is stored and which getters and setters accept it.
#pragma once

#include <cstdint>
#include <variant>

#include "kit/db/core/object/binary_data.h"
#include "kit/db/core/object/color.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/ids/handle.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector2d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/wide_string.h"

// Code 68: a getter or setter of another kind than the buffer's.
class QvError_InvalidResBuf : public QvError {
 public:
  QvError_InvalidResBuf() : QvError(eQvInvalidResBuf) {}
};

class QvResBuf;
using QvResBufPtr = QvSmartPtr<QvResBuf>;

class QvResBuf : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvResBuf)

  // A buffer of type code 5000 with no next link.
  QvResBuf() = default;
  QvResBuf(const QvResBuf&) = delete;
  QvResBuf& operator=(const QvResBuf&) = delete;
  // Frees the chain behind the buffer link by link, up to the first buffer held elsewhere.
  ~QvResBuf() override;

  // A new buffer of the registered class with typeCode; code 254 when the class is not
  // registered.
  static QvResBufPtr create(int typeCode);

  int typeCode() const { return typeCode_; }
  // Changes the code; a code needing another storage drops the value and starts from that
  // storage's initial value (empty text, zero, (0, 0, 0), a default colour...).
  void setTypeCode(int code);

  // The next link, read in place: a walk along the chain counts no references.
  const QvResBufPtr& next() const { return next_; }
  // Replaces the next link and answers the new one.
  QvResBuf* setNext(QvResBuf* next);
  // The same, the link taking over next's reference.
  QvResBuf* setNext(QvResBufPtr&& next);
  // The last buffer of chain; code 20 for a null chain.
  static QvResBuf* lastOfChain(QvResBuf* chain);
  // Puts chain between this buffer and its next; answers chain.
  QvResBuf* insertChain(QvResBuf* chain);

  // Takes the other buffer's type code and value (not its next link). Code 67 for a code of
  // no value kind that is no value-type code; QvError_NotThatKindOfClass for an object that
  // is no result buffer; null changes nothing.
  void assignFrom(const QvRxObject* other) override;

  // Getters: code 68 (67 for points and binary chunks) when the value kind does not match;
  // the buffer is unchanged then.
  bool getBool() const;               // kind 3; kind 5: the value is not 0
  std::int8_t getInt8() const;        // kinds 4, 5: the low byte
  std::int16_t getInt16() const;      // kinds 4, 5
  std::int32_t getInt32() const;      // kinds 4, 5, 6, sign-extended
  std::int64_t getInt64() const;      // kinds 4, 5, 6, 18, sign-extended
  double getDouble() const;           // kinds 7, 8
  QvGePoint3d getPoint3d() const;     // kind 9
  QvBinaryData getBinaryChunk() const;  // kind 10
  const QvString& getString() const;  // kinds 1, 2, 11, 12 (the text held, valid while it is)
  // Kinds 11, 12: the text read as hexadecimal (other characters count as 0); 13-17 the handle
  // (code -1: the stored id's).
  QvDbHandle getHandle() const;
  // Codes 5006 and -1: the stored id; other codes: the handle looked up in database (null
  // id when absent); code 122 without a database.
  QvDbObjectId getObjectId(QvDbDatabase* database) const;
  QvDbObjectId* objectIdStorage();    // codes 5006, -1
  QvCmColor getColor() const;         // code 5011
  QvResBufPtr getResBuf() const;      // code 5023
  QvRxObjectPtr getSelectionSet() const;  // code 5007

  // Setters: code 68 when the value kind does not match; the buffer is unchanged then.
  void setBool(bool value);           // kind 3
  void setInt8(std::int8_t value);    // kind 4
  void setInt16(std::int16_t value);  // kind 5
  void setInt32(std::int32_t value);  // kind 6
  void setInt64(std::int64_t value);  // kind 18
  void setDouble(double value);       // kinds 7, 8
  void setPoint2d(const QvGePoint2d& value);  // kind 9, z kept
  void setVector2d(const QvGeVector2d& value);
  void setPoint3d(const QvGePoint3d& value);
  void setVector3d(const QvGeVector3d& value);
  void setBinaryChunk(const QvBinaryData& value);  // kind 10, shared with value
  void setString(const QvString& value);           // kinds 1, 2, 11, 12
  // Kinds 11, 12: upper-case hexadecimal without leading zeros ("0" for 0); 13-17 the handle
  // (code 68 for -1, which holds an id).
  void setHandle(QvDbHandle handle);
  // Codes 5006 and -1: the id; other codes its handle through setHandle.
  void setObjectId(QvDbObjectId id);
  void setColor(const QvCmColor& color);  // code 5011
  void setResBuf(QvResBuf* nested);       // code 5023
  // Code 5007; the selection set class comes with the editor services.
  void setSelectionSet(QvRxObject* selectionSet);

 protected:
  // A buffer of typeCode holding its storage's initial value (what setTypeCode gives a new
  // buffer), made in place; no next link.
  explicit QvResBuf(int typeCode);

 private:
  // The plain storage: a flag, a sign-extended integer or a handle in the bits, or a real.
  struct Plain {
    std::uint64_t bits;
  };
  struct SelectionSet {
    QvRxObjectPtr held;
  };
  struct Nested {
    QvResBufPtr held;
  };
  using Value = std::variant<Plain, QvDbObjectId, SelectionSet, Nested, QvCmColor, QvString,
                             QvGePoint3d, QvBinaryData>;
  // For res_buf.cpp alone, which defines them inline (a call from elsewhere would not link):
  // the initial value a buffer of code holds, and the index in Value of its storage.
  static Value initialValue(int code);
  static std::size_t storageOf(int code);

  QvDxfValueKind kind() const { return qvDxfValueKind(typeCode_); }
  void requireKind(bool accepted) const;
  template <class T>
  T& stored();
  template <class T>
  const T& stored() const;
  void setPlain(std::uint64_t bits);

  int typeCode_ = kQvResBufNone;
  Value value_ = Plain{0};
  QvResBufPtr next_;
};
