// The value adapters between the typed accessors of a database and result buffers: writers
// that put a typed value into a buffer under its variable type code, and converters that
// rewrite a buffer between the form a getter gives (and a setter takes) and the form users
// read and type: flags and bytes as 16-bit values, ids as the names of their records or
// entries, colours and code pages as texts, a character code as its character.
#pragma once

#include <cstdint>

#include "kit/db/sysvars/sysvar_info.h"
#include "kit/rx/date_time.h"

// Writers: each sets the type code, then stores the value.
void qvSysVarBoolToResBuf(bool value, QvResBuf& buffer);                 // 290
void qvSysVarInt8ToResBuf(std::int8_t value, QvResBuf& buffer);          // 280
void qvSysVarInt16ToResBuf(std::int16_t value, QvResBuf& buffer);        // 5003
void qvSysVarInt32ToResBuf(std::int32_t value, QvResBuf& buffer);        // 5010
void qvSysVarRealToResBuf(double value, QvResBuf& buffer);               // 5001
void qvSysVarAngleToResBuf(double value, QvResBuf& buffer);              // 5008
void qvSysVarPoint2dToResBuf(const QvGePoint2d& value, QvResBuf& buffer);  // 5002, z 0
void qvSysVarPoint3dToResBuf(const QvGePoint3d& value, QvResBuf& buffer);  // 5009
void qvSysVarStringToResBuf(const QvString& value, QvResBuf& buffer);    // 5005
void qvSysVarColorToResBuf(const QvCmColor& value, QvResBuf& buffer);    // 5011
void qvSysVarObjectIdToResBuf(QvDbObjectId value, QvResBuf& buffer);     // 330
void qvSysVarDateToResBuf(const QvDateTime& value, QvResBuf& buffer);    // 5001, julian date

// The readers setters share: a colour of a 5011 buffer, or an index colour of a 16-bit value
// (256 by layer, 0 by block); any other kind code 68.
QvCmColor qvSysVarColorValue(const QvResBuf& buffer);

// Converters (QvSysVarConverter). Inward, a wrong kind of value is code 68.
// A flag and the 16-bit 0 or 1; inward any other value is the range error with limits 0 and 1.
void qvSysVarBoolConverter(QvDbDatabase* database, QvResBuf* value, int direction);
// A byte and the 16-bit 0 to 255; inward the low 8 bits are kept.
void qvSysVarInt8Converter(QvDbDatabase* database, QvResBuf* value, int direction);
// A character code (16-bit) and its one-character text; inward any other length is code 5.
void qvSysVarCharConverter(QvDbDatabase* database, QvResBuf* value, int direction);
// A code page number and its name in capitals; inward an unknown name is code 5.
void qvSysVarCodePageConverter(QvDbDatabase* database, QvResBuf* value, int direction);
// A colour and its text ("BYLAYER", "BYBLOCK", "None", "red", "12", "255,128,0", a book
// colour's name); inward any of these but a book colour's name is read, any other text is
// code 5.
void qvSysVarColorConverter(QvDbDatabase* database, QvResBuf* value, int direction);
// Ids of table records and their names. Inward a name is looked up without case among the
// live records (code 5 when there is none); "." is the null id for the UCS and block ones.
// Outward the block one drops a single leading underscore ("_ArchTick" is "ArchTick").
void qvSysVarTextStyleConverter(QvDbDatabase* database, QvResBuf* value, int direction);
void qvSysVarLayerConverter(QvDbDatabase* database, QvResBuf* value, int direction);
void qvSysVarLinetypeConverter(QvDbDatabase* database, QvResBuf* value, int direction);
void qvSysVarDimStyleConverter(QvDbDatabase* database, QvResBuf* value, int direction);
void qvSysVarUcsConverter(QvDbDatabase* database, QvResBuf* value, int direction);
void qvSysVarArrowBlockConverter(QvDbDatabase* database, QvResBuf* value, int direction);
// Ids of standard dictionary entries and their names (the dictionary made when missing).
// Inward the empty name is the null id and a name the dictionary lacks code 5; the multiline
// style one answers the null id for it instead.
void qvSysVarMlineStyleConverter(QvDbDatabase* database, QvResBuf* value, int direction);
void qvSysVarTableStyleConverter(QvDbDatabase* database, QvResBuf* value, int direction);
void qvSysVarMleaderStyleConverter(QvDbDatabase* database, QvResBuf* value, int direction);
void qvSysVarMaterialConverter(QvDbDatabase* database, QvResBuf* value, int direction);
void qvSysVarVisualStyleConverter(QvDbDatabase* database, QvResBuf* value, int direction);

// The same over any dictionary: the entry's id and its name in dictionaryId.
void qvVariableValueToResBuf(QvDbDatabase* database, QvDbObjectId dictionaryId, QvResBuf* value, int direction);
