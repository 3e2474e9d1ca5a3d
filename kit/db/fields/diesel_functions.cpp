// The DIESEL functions that read outside the text: EDTIME and TIME (the field clock), GETENV
// (the variables the host services offer) and GETVAR (the drawing's system variables).
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/header/distance_text.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/fields/diesel.h"
#include "kit/db/fields/field_clock.h"
#include "kit/db/fields/value_format.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/rx/date_time.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"

namespace {

using Text = std::u16string;

constexpr std::size_t kLimit = kQvDieselLimit;
constexpr double kNowBelow = 1e-10;

Text asText(const QvString& text) { return Text(text.c_str(), std::size_t(text.length())); }
// The width is a minimum: 7 at width 2 gives "07", while 2024 at width 2 stays "2024".
Text digits(int value, int width) {
  std::string text = std::to_string(value);
  while (int(text.size()) < width) text.insert(text.begin(), '0');
  return Text(text.begin(), text.end());
}

// Callers test the result before use; without a database GETENV answers with an empty text and
// GETVAR fails.
QvDbDatabasePtr databaseOf(const QvDieselCall& call) { return QvDbDatabasePtr(call.context); }

// ---- EDTIME

struct Clock {
  // The month counts from 1 and the weekday from 0 for Sunday, as the name tables are indexed. The
  // hour may already be on the 12-hour scale, which is why afternoon is kept apart.
  int year, month, day, weekday, hour, minute, second;
  bool afternoon;
};

constexpr std::array<const char16_t*, 12> kMonths = {u"January", u"February", u"March",     u"April",
                                                     u"May",     u"June",     u"July",      u"August",
                                                     u"September", u"October", u"November", u"December"};
constexpr std::array<const char16_t*, 7> kDays = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                  u"Thursday", u"Friday", u"Saturday"};

char16_t folded(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }
bool isLower(char16_t c) { return c >= u'a' && c <= u'z'; }

// Compares without regard to ASCII case; the code must be given in upper case. The position must
// not lie past the picture's end, or the unsigned subtraction wraps.
bool codeAt(const Text& picture, std::size_t at, std::u16string_view code) {
  if (picture.size() - at < code.size()) return false;
  for (std::size_t i = 0; i < code.size(); ++i)
    if (folded(picture[at + i]) != code[i]) return false;
  return true;
}

// The letter takes the case of the one written in the picture, so "am/pm" gives "pm" and "AM/PM"
// gives "PM".
Text meridiem(const Clock& clock, char16_t written) {
  const char16_t letter = clock.afternoon ? u'P' : u'A';
  return Text(1, isLower(written) ? char16_t(letter + 32) : letter);
}

// The codes in the order they are tried; each appends its text and answers its length.
using CodeText = Text (*)(const Clock& clock, const Text& picture, std::size_t at);
// The function only returns its text. The caller appends it and steps over the code's own length,
// so the two lengths may differ.
struct PictureCode {
  std::u16string_view code;
  CodeText text;
};

// A longer code must stand before a shorter one that begins it: with D first, "DDDD" would print
// the day number four times instead of the weekday. MM is always minutes; the month as a number is
// MO or M.
const PictureCode kCodes[] = {
    {u"MONTH", [](const Clock& c, const Text&, std::size_t) { return Text(kMonths[std::size_t(c.month - 1)]); }},
    {u"MON", [](const Clock& c, const Text&, std::size_t) { return Text(kMonths[std::size_t(c.month - 1)], 3); }},
    {u"DDDD", [](const Clock& c, const Text&, std::size_t) { return Text(kDays[std::size_t(c.weekday)]); }},
    {u"DDD", [](const Clock& c, const Text&, std::size_t) { return Text(kDays[std::size_t(c.weekday)], 3); }},
    {u"AM/PM",
     [](const Clock& c, const Text& p, std::size_t at) { return meridiem(c, p[at]) + Text(1, p[at + 1]); }},
    {u"A/P", [](const Clock& c, const Text& p, std::size_t at) { return meridiem(c, p[at]); }},
    {u"YYYY", [](const Clock& c, const Text&, std::size_t) { return digits(c.year, 2); }},
    {u"DD", [](const Clock& c, const Text&, std::size_t) { return digits(c.day, 2); }},
    {u"HH", [](const Clock& c, const Text&, std::size_t) { return digits(c.hour, 2); }},
    {u"MM", [](const Clock& c, const Text&, std::size_t) { return digits(c.minute, 2); }},
    {u"MO", [](const Clock& c, const Text&, std::size_t) { return digits(c.month, 2); }},
    {u"SS", [](const Clock& c, const Text&, std::size_t) { return digits(c.second, 2); }},
    {u"YY", [](const Clock& c, const Text&, std::size_t) { return digits(c.year % 100, 2); }},
    {u"D", [](const Clock& c, const Text&, std::size_t) { return digits(c.day, 1); }},
    {u"H", [](const Clock& c, const Text&, std::size_t) { return digits(c.hour, 1); }},
    {u"M", [](const Clock& c, const Text&, std::size_t) { return digits(c.month, 1); }},
};

// The date d (a julian date; near zero: now) read as universal time and shown as local time.
bool clockOf(double d, const Text& picture, Clock& clock) {
  QvDateTime date;
  try {
    // A date the class rejects is caught below and makes the whole EDTIME call fail.
    if (std::abs(d) < kNowBelow) date.setFromTimeT(qvFieldNow());
    else date.setJulianDate(d);
  } catch (const QvError&) {
    return false;
  }
  // Must come before the fields are read, since the shift can change the day, the month and the
  // weekday as well as the hour.
  date.universalToLocal();
  short month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  date.calendarDate(month, day, year);
  date.timeOfDay(hour, minute, second, millisecond);
  clock = {year, month, day, date.weekday(), hour, minute, second, hour >= 12};
  // The whole picture is searched beforehand, so an hour written ahead of the AM/PM mark is on the
  // 12-hour scale too: 0 becomes 12 and 13 becomes 1. The afternoon flag was already set from the
  // 24-hour value.
  for (std::u16string_view twelve : {u"AM/PM", u"A/P", u"am/pm", u"a/p"})
    if (picture.find(twelve) != Text::npos) clock.hour = hour % 12 == 0 ? 12 : hour % 12;
  return true;
}

// ---- GETVAR's text of a value

Text realText(QvDbDatabase& database, double value) {
  return asText(qvDistanceToText(value, database.valueLUNITS(), database.valueLUPREC(), 0, u'.'));
}

Text pointText(QvDbDatabase& database, const QvGePoint3d& point, bool withZ) {
  Text text = realText(database, point.x) + u"," + realText(database, point.y);
  return withZ ? text + u"," + realText(database, point.z) : text;
}

// The name of a record, else the object's handle.
Text referenceText(QvDbDatabase& database, const QvResBuf& value) {
  const QvDbObjectId id = value.getObjectId(&database);
  const QvDbObjectPtr object = id.openObject(kQvDbForRead);
  // The cast gives null both for a null object and for one that is no table record; either way the
  // handle is shown.
  if (auto* record = dynamic_cast<QvDbSymbolTableRecord*>(object.get())) return asText(record->recordName());
  return asText(qvHandleHexText(id.handle()));
}

Text valueText(QvDbDatabase& database, const QvResBuf& value) {
  // Codes with a presentation of their own are settled here and do not reach the second switch.
  // That is why 290 reads On or Off while other flags read 1 or 0.
  switch (value.typeCode()) {
    case 290: return value.getBool() ? u"On" : u"Off";
    case 5001:
    case 40: return realText(database, value.getDouble());
    case 5008: {
      // Angles are held in radians: a quarter turn, pi/2, becomes 90. The precision is AUPREC, not
      // the LUPREC used for lengths.
      const double degrees = value.getDouble() * 180.0 / std::numbers::pi;
      return asText(qvDistanceToText(degrees, 2, database.valueAUPREC(), 0, u'.'));
    }
    case 5002: return pointText(database, value.getPoint3d(), false);
    case 5009: return pointText(database, value.getPoint3d(), true);
    case 330:
    case 5006: return referenceText(database, value);
    case 5011: return digits(value.getColor().colorIndex(), 1);
    default: break;
  }
  switch (qvDxfValueKind(value.typeCode())) {
    case kQvDxfName:
    case kQvDxfText:
    case kQvDxfLayerName:
    case kQvDxfHandleText: return asText(value.getString());
    case kQvDxfBool: return digits(value.getBool() ? 1 : 0, 1);
    case kQvDxfInt8:
    case kQvDxfInt16:
    case kQvDxfInt32: return digits(value.getInt32(), 1);
    case kQvDxfReal: return realText(database, value.getDouble());
    // A kind without a text form gives an empty text, which GETVAR passes on as a valid result.
    default: return Text();
  }
}

}  // namespace

// Sets no limit on the length; GETVAR checks it afterwards.
QvString qvSystemVariableText(QvDbDatabase& database, const QvResBuf& value) {
  const Text text = valueText(database, value);
  return QvString(text.c_str(), int(text.size()));
}

int qvDieselEdTime(const QvDieselCall& call, std::u16string& result) {
  double d = 0.0;
  Text picture;
  Clock clock{};
  // The order matters: the picture has to be evaluated before clockOf, which searches it for the
  // 12-hour marks.
  if (call.arguments.size() != 2 || !qvDieselNumber(call, 0, d) || !qvDieselArgument(call, 1, picture) ||
      !clockOf(d, picture, clock))
    return kQvDieselFailed;
  result.clear();
  for (std::size_t at = 0; at < picture.size();) {
    // Tested before each step, so one code's text can carry the result past the limit. The
    // evaluator measures the result again and shows the bare mark if it does not fit.
    if (result.size() > kLimit) {
      result += kQvDieselOverflowMark;
      return kQvDieselStops;
    }
    const PictureCode* found = nullptr;
    for (const PictureCode& code : kCodes)
      if (codeAt(picture, at, code.code)) {
        found = &code;
        break;
      }
    // Characters that begin no code are copied as they are. Words get no exemption: on the 5th,
    // "Today" becomes "To5ay".
    if (found == nullptr) {
      result.push_back(picture[at++]);
      continue;
    }
    // The text is made before the position moves, because the AM/PM codes read the picture at that
    // position. At five past nine "HH:MM" gives "09:05".
    result += found->text(clock, picture, at);
    at += found->code.size();
  }
  return kQvDieselDone;
}

// Seconds since 1970 by the field clock.
int qvDieselTime(const QvDieselCall& call, std::u16string& result) {
  // Even an empty argument counts, so $(TIME,) fails.
  if (!call.arguments.empty()) return kQvDieselFailed;
  const std::string seconds = std::to_string(qvFieldNow());
  result.assign(seconds.begin(), seconds.end());
  return kQvDieselDone;
}

// Only what the drawing's host services offer: a drawing never reads the process environment.
int qvDieselGetEnv(const QvDieselCall& call, std::u16string& result) {
  Text name;
  if (call.arguments.size() != 1 || !qvDieselArgument(call, 0, name)) return kQvDieselFailed;
  result.clear();
  const QvDbDatabasePtr database = databaseOf(call);
  QvDbHostAppServices* services = database ? database->appServices() : nullptr;
  QvString value;
  // No drawing, no services and an unknown variable all end as an empty text and a completed call,
  // so the evaluation around it goes on.
  if (services == nullptr || !services->environmentVariable(QvString(name.c_str(), int(name.size())), value))
    return kQvDieselDone;
  if (std::size_t(value.length()) >= kLimit) {
    result = kQvDieselOverflowMark;
    return kQvDieselStops;
  }
  result = asText(value);
  return kQvDieselDone;
}

// A variable unknown, without a value, or asked without a drawing fails; a text too long for
// the result is cut to the overflow mark as GETENV's.
int qvDieselGetVar(const QvDieselCall& call, std::u16string& result) {
  Text argument;
  if (call.arguments.size() != 1 || !qvDieselArgument(call, 0, argument)) return kQvDieselFailed;
  const QvDbDatabasePtr database = databaseOf(call);
  if (!database) return kQvDieselFailed;
  QvString name(argument.c_str(), int(argument.size()));
  // Lets a name be written with blanks, quotation marks or small letters around the lookup: "
  // clayer " is looked up as CLAYER.
  name.trimLeftSet(u" \"'").trimRightSet(u" \"'").makeUpper();
  Text text;
  // Covers both the lookup and the making of the text, which may open another object, so a QvError
  // from either becomes a failed call.
  try {
    const QvResBufPtr value = database->valueByName(name);
    if (!value) return kQvDieselFailed;
    text = asText(qvSystemVariableText(*database, *value));
  } catch (const QvError&) {
    return kQvDieselFailed;
  }
  // Tested before the result is set, so an overlong value is replaced whole by the mark and no
  // part of it shows.
  if (text.size() >= kLimit) {
    result = kQvDieselOverflowMark;
    return kQvDieselStops;
  }
  result = text;
  return kQvDieselDone;
}
