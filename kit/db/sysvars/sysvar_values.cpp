/*
 * Writes typed values into result buffers under the variables' type codes, and rewrites buffers in
 * place between the getters' form and the one users see. A converter reads the old content first,
 * then a ToResBuf function replaces type code and value together. Ids go out as names and come in
 * through a look-up in a symbol table or dictionary; flags and bytes travel as 16-bit integers.
 * Refused input raises before the buffer is written, so a failed conversion leaves it as it was.
 */
#include "kit/db/sysvars/sysvar_values.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/db/objects/mline_style.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/code_page_names.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

// T is deduced from the setter and from the value, so both must have exactly the same type; a
// mismatch fails to compile instead of converting silently.
template <class T>
void store(QvResBuf& buffer, int type, void (QvResBuf::*set)(T), T value) {
  buffer.setTypeCode(type);
  (buffer.*set)(value);
}

// The id stored in a buffer of the id kind (the handle looked up in database) or a code 5006
// buffer; code 68 for any other kind.
QvDbObjectId storedId(const QvResBuf& buffer, QvDbDatabase* database) {
  const QvDxfValueKind kind = qvDxfValueKind(buffer.typeCode());
  if (!qvIsReferenceKind(kind) && buffer.typeCode() != kQvResBufObjectId) throw QvError_InvalidResBuf();
  return buffer.getObjectId(database);
}

QvString upperCase(QvString text) {
  text.makeUpper();
  return text;
}

// The number 0 to limit that digits spells (at most three digits); code 5 otherwise.
int numberOf(const QvString& digits, int limit) {
  // The length test comes before the loop, so number never passes 999 and cannot overflow. Leading
  // zeros pass: 007 gives 7.
  if (digits.isEmpty() || digits.length() > 3) qvRaise(eQvInvalidInput);
  int number = 0;
  for (int at = 0; at < digits.length(); ++at) {
    const char16_t digit = digits.charAt(at);
    if (digit < u'0' || digit > u'9') qvRaise(eQvInvalidInput);
    number = number * 10 + (digit - u'0');
  }
  if (number > limit) qvRaise(eQvInvalidInput);
  return number;
}

// The colour a colour's display text spells (any case): by layer, by block, none, an index
// number or name, or red,green,blue; code 5 for any other text.
QvCmColor colorOfText(const QvString& text) {
  const QvString word = upperCase(text);
  QvCmColor color;
  if (word == u"BYLAYER") {
    color.setColorIndex(256);
  } else if (word == u"BYBLOCK") {
    color.setColorIndex(0);
  } else if (word == u"NONE") {
    color.setColorIndex(257);
  } else if (const int comma = text.findChar(u','); comma >= 0) {
    // Tested ahead of the plain index, as both forms start with a digit. For 12,34,56 comma is 2
    // and second is 5, giving 12, 34 and 56; a third comma would fall into the last part, where
    // numberOf refuses it.
    const int second = text.findCharFrom(u',', comma + 1);
    if (second < 0) qvRaise(eQvInvalidInput);
    color.setRGB(std::uint8_t(numberOf(text.leftChars(comma), 255)),
                 std::uint8_t(numberOf(text.substring(comma + 1, second - comma - 1), 255)),
                 std::uint8_t(numberOf(text.substringFrom(second + 1), 255)));
  } else if (const char16_t first = text.isEmpty() ? 0 : text.charAt(0); first >= u'0' && first <= u'9') {
    const int index = numberOf(text, 255);
    // Index 0 is reachable only through the word BYBLOCK, and the limit of 255 keeps out 256 and
    // 257, so a typed number gives an index from 1 to 255.
    if (index == 0) qvRaise(eQvInvalidInput);
    color.setColorIndex(index);
  } else {
    // The named index colours, as the colour itself spells them.
    for (int index = 1; index <= 7; ++index) {
      color.setColorIndex(index);
      // Each pass overwrites the index in color, and the pass whose display text matches returns
      // it, so the names accepted follow displayText.
      if (upperCase(color.displayText()) == word) return color;
    }
    qvRaise(eQvInvalidInput);
  }
  return color;
}

// Any direction other than kQvSysVarInward counts as outward.
bool outward(int direction) { return direction != kQvSysVarInward; }

// Record names: inward the name's live record in the table (special, when given, is the null
// id); outward the record's name, drop saying whether a single leading underscore goes.
void recordConverter(QvDbObjectId tableId, QvResBuf* value, int direction, const char16_t* special,
                     bool dropUnderscore, QvDbDatabase* database) {
  if (outward(direction)) {
    QvString name = qvRecordNameOfId(storedId(*value, database));
    // With dropUnderscore _DOT shows as DOT, while __DOT and a lone _ stay whole.
    if (dropUnderscore && name.length() >= 2 && name.charAt(0) == u'_' && name.charAt(1) != u'_') name = name.substringFrom(1);
    qvSysVarStringToResBuf(name, *value);
    return;
  }
  QvSmartPtr<QvDbSymbolTable> table(tableId.safeOpenObject(kQvDbForRead).get());
  const QvString name = value->getString();
  QvDbObjectId id;
  // special is compared exactly and ahead of the look-up, so it wins over a record of the same
  // name and leaves id null.
  if (special == nullptr || !(name == special)) {
    id = table->lookupRecordId(name);
    // A non-null id is not enough: an erased record is refused like a missing name, so the setter
    // is not handed its id.
    if (id.isNull() || id.isErased()) qvRaise(eQvInvalidInput);
  }
  qvSysVarObjectIdToResBuf(id, *value);
}

// Dictionary entries: inward the empty name is the null id, a missing one code 5 unless
// missingIsNull; outward the entry's name in the dictionary (empty when it holds none).
void entryConverter(QvDbObjectId dictionaryId, QvResBuf* value, int direction, bool missingIsNull,
                    QvDbDatabase* database) {
  QvDbDictionaryPtr dictionary(dictionaryId.safeOpenObject(kQvDbForRead).get());
  if (outward(direction)) {
    qvSysVarStringToResBuf(dictionary->nameOf(storedId(*value, database)), *value);
    return;
  }
  const QvString name = value->getString();
  // Stays null for an empty name, which skips the look-up, and for a missing one when
  // missingIsNull is set.
  QvDbObjectId id;
  if (!name.isEmpty()) {
    id = dictionary->lookupId(name);
    if (id.isNull() && !missingIsNull) qvRaise(eQvInvalidInput);
  }
  qvSysVarObjectIdToResBuf(id, *value);
}

}  // namespace

void qvSysVarBoolToResBuf(bool value, QvResBuf& buffer) { store(buffer, kQvSysVarFlag, &QvResBuf::setBool, value); }
void qvSysVarInt8ToResBuf(std::int8_t value, QvResBuf& buffer) {
  store(buffer, kQvSysVarInt8, &QvResBuf::setInt8, value);
}
void qvSysVarInt16ToResBuf(std::int16_t value, QvResBuf& buffer) {
  store(buffer, kQvSysVarInt16, &QvResBuf::setInt16, value);
}
void qvSysVarInt32ToResBuf(std::int32_t value, QvResBuf& buffer) {
  store(buffer, kQvSysVarInt32, &QvResBuf::setInt32, value);
}
void qvSysVarRealToResBuf(double value, QvResBuf& buffer) { store(buffer, kQvSysVarReal, &QvResBuf::setDouble, value); }
void qvSysVarAngleToResBuf(double value, QvResBuf& buffer) {
  store(buffer, kQvSysVarAngle, &QvResBuf::setDouble, value);
}
void qvSysVarPoint2dToResBuf(const QvGePoint2d& value, QvResBuf& buffer) {
  buffer.setTypeCode(kQvSysVarPoint2d);
  buffer.setPoint3d(QvGePoint3d(value.x, value.y, 0.0));
}
void qvSysVarPoint3dToResBuf(const QvGePoint3d& value, QvResBuf& buffer) {
  buffer.setTypeCode(kQvSysVarPoint3d);
  buffer.setPoint3d(value);
}
void qvSysVarStringToResBuf(const QvString& value, QvResBuf& buffer) {
  buffer.setTypeCode(kQvSysVarText);
  buffer.setString(value);
}
void qvSysVarColorToResBuf(const QvCmColor& value, QvResBuf& buffer) {
  buffer.setTypeCode(kQvSysVarColor);
  buffer.setColor(value);
}
void qvSysVarObjectIdToResBuf(QvDbObjectId value, QvResBuf& buffer) {
  buffer.setTypeCode(kQvSysVarId);
  buffer.setObjectId(value);
}
void qvSysVarDateToResBuf(const QvDateTime& value, QvResBuf& buffer) {
  // Both parts become doubles before the division, so the fraction survives: day 2451545 with
  // 21600000 milliseconds gives 2451545.25.
  qvSysVarRealToResBuf(double(value.dayNumber()) + double(value.milliseconds()) / kMillisecondsPerDay, buffer);
}

// Takes a colour buffer as it stands, or a 16-bit integer buffer as a colour index, so 3 becomes
// index 3; other kinds raise the same error as in storedId.
QvCmColor qvSysVarColorValue(const QvResBuf& buffer) {
  if (buffer.typeCode() == kQvSysVarColor) return buffer.getColor();
  if (qvDxfValueKind(buffer.typeCode()) != kQvDxfInt16) throw QvError_InvalidResBuf();
  QvCmColor color;
  color.setColorIndex(buffer.getInt16());
  return color;
}

void qvSysVarBoolConverter(QvDbDatabase*, QvResBuf* value, int direction) {
  if (outward(direction)) {
    qvSysVarInt16ToResBuf(value->getBool() ? 1 : 0, *value);
    return;
  }
  const std::int16_t flag = value->getInt16();
  // The error carries an empty variable name because a converter is not told which variable it
  // serves.
  if (flag != 0 && flag != 1) throw qvMakeSysvarRangeError(QvString(), 0, 1);
  qvSysVarBoolToResBuf(flag == 1, *value);
}

void qvSysVarInt8Converter(QvDbDatabase*, QvResBuf* value, int direction) {
  if (outward(direction)) {
    // The step through uint8_t stops sign extension: a stored -1 goes out as 255, and inward 255
    // becomes -1 again.
    qvSysVarInt16ToResBuf(std::int16_t(std::uint8_t(value->getInt8())), *value);
    return;
  }
  qvSysVarInt8ToResBuf(std::int8_t(value->getInt16()), *value);
}

void qvSysVarCharConverter(QvDbDatabase*, QvResBuf* value, int direction) {
  if (outward(direction)) {
    // The 16 bits are taken as one UTF-16 unit: 46 goes out as a full stop and comes back as 46.
    // Inward, empty text or a surrogate pair fails the length test.
    const char16_t character = char16_t(std::uint16_t(value->getInt16()));
    qvSysVarStringToResBuf(QvString(&character, 1), *value);
    return;
  }
  const QvString text = value->getString();
  if (text.length() != 1) qvRaise(eQvInvalidInput);
  qvSysVarInt16ToResBuf(std::int16_t(text.charAt(0)), *value);
}

void qvSysVarCodePageConverter(QvDbDatabase*, QvResBuf* value, int direction) {
  if (outward(direction)) {
    QvString name = qvCodePageName(QvCodePageId(value->getInt16()));
    name.makeUpper();
    qvSysVarStringToResBuf(name, *value);
    return;
  }
  const QvString name = value->getString();
  const QvCodePageId id = qvCodePageFromName(name);
  // An unrecognised name also gives kQvCodePageUndefined, so the spelling tells a real request for
  // it from a failed look-up.
  if (id == kQvCodePageUndefined && !(upperCase(name) == u"UNDEFINED")) qvRaise(eQvInvalidInput);
  qvSysVarInt16ToResBuf(std::int16_t(id), *value);
}

void qvSysVarColorConverter(QvDbDatabase*, QvResBuf* value, int direction) {
  if (outward(direction)) {
    qvSysVarStringToResBuf(value->getColor().displayText(), *value);
    return;
  }
  qvSysVarColorToResBuf(colorOfText(value->getString()), *value);
}

// This converter and the three below pass no special name, so inward the text must name a live
// record and cannot give the null id.
void qvSysVarTextStyleConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  recordConverter(database->textStyleTableId(), value, direction, nullptr, false, database);
}
void qvSysVarLayerConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  recordConverter(database->layerTableId(), value, direction, nullptr, false, database);
}
void qvSysVarLinetypeConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  recordConverter(database->linetypeTableId(), value, direction, nullptr, false, database);
}
void qvSysVarDimStyleConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  recordConverter(database->dimStyleTableId(), value, direction, nullptr, false, database);
}
void qvSysVarUcsConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  recordConverter(database->ucsTableId(), value, direction, u".", false, database);
}
// Both options of recordConverter apply: inward a full stop stores the null id, outward a leading
// underscore may go.
void qvSysVarArrowBlockConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  recordConverter(database->blockTableId(), value, direction, u".", true, database);
}

// Inward a name missing from the dictionary gives the null id, not an error. Outward the
// dictionary is not used: the name is read from the style object itself, and a null id, which is
// not opened, shows as empty text.
void qvSysVarMlineStyleConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  if (!outward(direction)) {
    entryConverter(database->mlineStyleDictionaryId(true), value, direction, true, database);
    return;
  }
  const QvDbObjectId id = storedId(*value, database);
  QvString name;
  if (!id.isNull()) name = QvSmartPtr<QvDbMlineStyle>(id.safeOpenObject(kQvDbForRead).get())->name();
  qvSysVarStringToResBuf(name, *value);
}
// In this converter and the three below a name the dictionary lacks raises code 5, while an empty
// one stores the null id.
void qvSysVarTableStyleConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  entryConverter(database->tableStyleDictionaryId(true), value, direction, false, database);
}
void qvSysVarMleaderStyleConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  entryConverter(database->mleaderStyleDictionaryId(true), value, direction, false, database);
}
void qvSysVarMaterialConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  entryConverter(database->materialDictionaryId(true), value, direction, false, database);
}
void qvSysVarVisualStyleConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  entryConverter(database->visualStyleDictionaryId(true), value, direction, false, database);
}

// Works like the style converters above, but the caller picks the dictionary; database only serves
// to resolve the stored id outward.
void qvVariableValueToResBuf(QvDbDatabase* database, QvDbObjectId dictionaryId, QvResBuf* value, int direction) {
  entryConverter(dictionaryId, value, direction, false, database);
}
