/*
 * Holds a drawing variable as a schema number and a text. The typed getters parse the text anew at
 * each call, and the typed setters format their value and end in setValue, so the text is the only
 * stored form. Reals are checked against a bound before formatting, and a refused one raises an
 * error carrying the variable's name, looked up in the variable dictionary. The field rows
 * describe how both members are filed.
 */
#include "kit/db/objects/dictionary_var.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/real_digits.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbDictionaryVar, "AcDbDictionaryVar", QvDbObject, QvDbDictionaryVar::constructInstance,
                           kQvDwgVersionR13c3, 0, 0, u"DICTIONARYVAR", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbDictionaryVar, QvDbDictionaryVarImpl)

namespace {

const char16_t kVariableDictionary[] = u"AcDbVariableDictionary";

using VarContext = QvFieldContext<QvDbDictionaryVarImpl>;

// The schema travels in DXF as an 8-bit group.
void writeDxfSchema(const VarContext& context, QvDbDxfFiler* filer, int group) {
  // The same eight bits travel as a signed number: a schema of 200 is written as -56.
  filer->writeInt8(group, std::int8_t(context.impl.schema));
}
bool readDxfSchema(VarContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.schema = filer->readUInt8();
  return true;
}

// The schema, then the value.
QV_FIELD_ROWS_BEGIN(QvDbDictionaryVarImpl)
    {QV_MEMBER(schema), .type = QvFieldType::kUInt8, .dxf = 280, .dwg = kQvDwgPlain,
     .hand = {.writeDxf = writeDxfSchema, .readDxf = readDxfSchema}},
    {QV_MEMBER(value), .type = QvFieldType::kText, .dxf = 1, .dwg = kQvDwgPlain},
QV_FIELD_ROWS_END(kDictionaryVarFields)

const QvRowFiling<QvDbDictionaryVarImpl> kVarFiling{
    .rows = kDictionaryVarFields, .marker = u"DictionaryVariables", .checksAccess = true};

// An exclusive bound on the magnitude of a stored real; the buffer in fixedText relies on it.
constexpr double kLargestReal = 1e100;

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool isBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The base-10 integer text starts with (blanks and a sign allowed before the digits), held
// within the 32-bit range; 0 without digits.
std::int32_t leadingInt(const char16_t* text) {
  while (isBlank(*text)) ++text;
  const bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  std::int64_t magnitude = 0;
  // The limit is 2147483648, one above the largest 32-bit value, so that -2147483648 can still be
  // reached. Holding the magnitude there at each digit keeps a long run of digits from overflowing
  // 64 bits.
  constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
  for (; *text >= u'0' && *text <= u'9'; ++text)
    magnitude = std::min<std::int64_t>(magnitude * 10 + (*text - u'0'), kLimit);
  // The clamp trims the positive side by one: "99999999999" gives 2147483647 and "-99999999999"
  // gives -2147483648. Reading stops at the first other character, so "12abc" gives 12.
  const std::int64_t value = negative ? -magnitude : magnitude;
  return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

// Six decimals with a point whatever the locale: 2.5 becomes "2.500000". The caller must have
// checked the value against kLargestReal; a sign, 100 digits, the point and six decimals then make
// at most 108 characters, and the last byte is left for the terminator.
QvString fixedText(double value) {
  char buffer[128];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, 6);
  *written.ptr = '\0';
  QvString text;
  text.appendNarrowText(buffer);
  return text;
}

}  // namespace

std::uint8_t QvDbDictionaryVar::schema() const {
  requireReadAccess();
  return varImpl()->schema;
}

void QvDbDictionaryVar::setSchema(std::uint8_t schema) {
  requireWriteAccess();
  varImpl()->schema = schema;
}

QvString QvDbDictionaryVar::value() const {
  requireReadAccess();
  return varImpl()->value;
}

void QvDbDictionaryVar::setValue(const QvString& value) {
  requireWriteAccess();
  varImpl()->value = value;
}

// False only for an empty text, and out is then untouched. A text without leading digits, such as
// "abc", counts as 0 and answers true.
bool QvDbDictionaryVar::valueAsInt(std::int32_t& out) const {
  const QvString text = value();
  if (text.isEmpty()) return false;
  out = leadingInt(text.c_str());
  return true;
}

bool QvDbDictionaryVar::valueAsBool(bool& out) const {
  std::int32_t number = 0;
  if (!valueAsInt(number)) return false;
  // Goes by the leading integer alone, so "2" is true, while "0.5" and "true" are both false.
  out = number != 0;
  return true;
}

bool QvDbDictionaryVar::valueAsReal(double& out) const {
  const QvString text = value();
  if (text.isEmpty()) return false;
  out = qvWideTextToReal(text.c_str());
  return true;
}

// Reads two reals parted by exactly one character, whichever it is: "1.5;2" gives 1.5 and 2. A
// missing second number, as in "3" or "3;", answers false, but out.x has been overwritten by then.
bool QvDbDictionaryVar::valueAsPoint2d(QvGePoint2d& out) const {
  const QvString text = value();
  const char16_t* start = text.c_str();
  const char16_t* end = start;
  out.x = qvWideTextToReal(start, &end);
  if (end == start || *end == u'\0') return false;
  const char16_t* yStart = end + 1;
  out.y = qvWideTextToReal(yStart, &end);
  return end != yStart;
}

void QvDbDictionaryVar::setValueInt(std::int32_t value) {
  QvString text;
  text.appendNarrowText(std::to_string(value).c_str());
  setValue(text);
}

void QvDbDictionaryVar::setValueBool(bool value) { setValue(value ? u"1" : u"0"); }

void QvDbDictionaryVar::setValueReal(double value) {
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // along with infinities and large values. The text is not yet changed at this point.
  if (!(std::fabs(value) < kLargestReal)) refuseValue();
  setValue(fixedText(value));
}

void QvDbDictionaryVar::setValuePoint2d(const QvGePoint2d& value) {
  // Both coordinates are checked before anything is stored, so a bad y does not leave a
  // half-written point. The result reads like "1.000000;2.500000", a form valueAsPoint2d takes
  // back.
  if (!(std::fabs(value.x) < kLargestReal) || !(std::fabs(value.y) < kLargestReal)) refuseValue();
  setValue(qvConcat(qvConcat(fixedText(value.x), u';'), fixedText(value.y)));
}

// Does not return. The object does not hold its own name, so the name is found from its id in the
// variable dictionary; an object outside a database has none and raises the plain input error
// instead.
void QvDbDictionaryVar::refuseValue() const {
  QvDbDatabase* db = objectId().database();
  if (db == nullptr) qvRaise(eQvInvalidInput);
  const QvDbDictionaryPtr named(db->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  const QvDbDictionaryPtr variables(named->lookupId(kVariableDictionary).safeOpenObject(kQvDbForRead));
  throw qvMakeSysvarError(variables->nameOf(objectId()));
}

QV_ROW_FILING(QvDbDictionaryVar, QvDbObject, varImpl, kVarFiling)

QvDbDictionaryVarPtr qvDictionaryVariable(QvDbDatabase& database, const QvString& name) {
  // Looks the name up without creating anything: if either dictionary is missing the result is
  // null. The variable comes back open for reading, so the setters need it opened for writing
  // first.
  const QvDbDictionaryPtr named(database.namedObjectsDictionaryId().openObject(kQvDbForRead));
  if (!named) return QvDbDictionaryVarPtr();
  const QvDbDictionaryPtr variables(named->openEntry(kVariableDictionary, kQvDbForRead));
  if (!variables) return QvDbDictionaryVarPtr();
  return QvDbDictionaryVarPtr(variables->openEntry(name, kQvDbForRead));
}
