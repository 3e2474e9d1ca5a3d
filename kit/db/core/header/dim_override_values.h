// The value items of the dimension-variable override list, by the kind of the variable
// (dim_vars.def): the item a value is stored as and the typed read of an item that may have
// the wrong kind. Codes: 1070 for flags, bytes, 16-bit integers, lineweights and colours (the
// colour index), 1040 for reals, 1000 for texts, 1005 for object ids (the handle).
#pragma once

#include <cstdint>

#include "kit/db/core/header/header_var_kinds.h"
#include "kit/db/core/xdata/res_buf.h"

class QvDbDatabase;
class QvDimensionInfo;

// The group codes of the items of each value kind: the extended-data ones of override lists
// and the plain ones of the header round trip.
struct QvDimValueCodes {
  std::int16_t text;
  std::int16_t handle;
  std::int16_t real;
  std::int16_t integer;
};
inline constexpr QvDimValueCodes qvXdataValueCodes{1000, 1005, 1040, 1070};
inline constexpr QvDimValueCodes qvPlainValueCodes{1, 340, 40, 70};

// The item holding a value of a kind: a flag byte not 0 as 1, a byte zero-extended, a wider
// integer cut to 16 bits, a colour as its index, an id as its handle.
QvResBufPtr qvFlagItem(std::uint8_t value, const QvDimValueCodes& codes = qvXdataValueCodes);
QvResBufPtr qvByteItem(std::uint8_t value, const QvDimValueCodes& codes = qvXdataValueCodes);
QvResBufPtr qvInt16Item(std::int32_t value, const QvDimValueCodes& codes = qvXdataValueCodes);
QvResBufPtr qvRealItem(double value, const QvDimValueCodes& codes = qvXdataValueCodes);
QvResBufPtr qvTextItem(const QvString& value, const QvDimValueCodes& codes = qvXdataValueCodes);
QvResBufPtr qvColorItem(const QvCmColor& value, const QvDimValueCodes& codes = qvXdataValueCodes);
QvResBufPtr qvIdItem(QvDbObjectId value, const QvDimValueCodes& codes = qvXdataValueCodes);

// Appends after tail, in the order of dim_vars.def, a pair for each variable whose value in
// values differs from the one in base: a 1070 item holding the variable's group code, then
// the value's item made with codes. Answers the new tail (tail when none differs).
QvResBuf* qvAppendDimDifferences(QvResBuf* tail, const QvDimensionInfo& values, const QvDimensionInfo& base,
                                 const QvDimValueCodes& codes = qvXdataValueCodes);

// Reads item into value; false (value untouched) when the item has another kind. Errors other
// than the wrong kind (68) pass on; an id read without a database raises 122.
bool qvTryReadFlag(std::uint8_t& value, const QvResBuf& item);
bool qvTryReadByte(std::uint8_t& value, const QvResBuf& item);  // the low 8 bits
bool qvTryReadInt16(std::int16_t& value, const QvResBuf& item);
bool qvTryReadInt32(std::int32_t& value, const QvResBuf& item);  // a 16-bit value sign-extended
bool qvTryReadReal(double& value, const QvResBuf& item);
bool qvTryReadText(QvString& value, const QvResBuf& item);
bool qvTryReadColor(QvCmColor& value, const QvResBuf& item);  // 5011, or a 16-bit index
bool qvTryReadId(QvDbObjectId& value, const QvResBuf& item, QvDbDatabase* database);

// The item and the typed read of each variable kind of dim_vars.def, for the X-macro users.
#define QV_DIM_ITEM_Flag qvFlagItem
#define QV_DIM_ITEM_UInt8 qvByteItem
#define QV_DIM_ITEM_Int16 qvInt16Item
#define QV_DIM_ITEM_Int32 qvInt16Item
#define QV_DIM_ITEM_Real qvRealItem
#define QV_DIM_ITEM_Text qvTextItem
#define QV_DIM_ITEM_Color qvColorItem
#define QV_DIM_ITEM_Id qvIdItem
#define QV_DIM_READ_Flag(value, item, database) qvTryReadFlag(value, item)
#define QV_DIM_READ_UInt8(value, item, database) qvTryReadByte(value, item)
#define QV_DIM_READ_Int16(value, item, database) qvTryReadInt16(value, item)
#define QV_DIM_READ_Int32(value, item, database) qvTryReadInt32(value, item)
#define QV_DIM_READ_Real(value, item, database) qvTryReadReal(value, item)
#define QV_DIM_READ_Text(value, item, database) qvTryReadText(value, item)
#define QV_DIM_READ_Color(value, item, database) qvTryReadColor(value, item)
#define QV_DIM_READ_Id(value, item, database) qvTryReadId(value, item, database)
