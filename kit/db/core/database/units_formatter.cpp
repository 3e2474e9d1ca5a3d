/*
 * Supplies a database's unit variables to the text functions of units_text and moves points
 * between the current UCS and world space. lengthText and angleText gather the variables for one
 * call; the formatter methods pass DIMZIN as the zero bits, while qvFormatResBufValue passes its
 * own. Formatting, user angles and UCS transforms dereference database_, so it must be set before
 * they are called; reading text back does not use it.
 */
#include "kit/db/core/database/units_formatter.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/units_text.h"
#include "kit/db/core/object/color_text.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbUnitsFormatter, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbUnitsFormatterImpl, QvDbUnitsFormatter, nullptr)

namespace {

QvGeTransform3d ucsFrame(const QvDbDatabase& database) {
  const QvGeVector3d xAxis = database.valueUCSXDIR();
  const QvGeVector3d yAxis = database.valueUCSYDIR();
  // The z axis is derived as x cross y, which makes the frame right-handed, so the order of the
  // operands matters.
  return QvGeTransform3d().setFromFrame(database.valueUCSORG(), xAxis, yAxis, xAxis.cross(yAxis));
}

QvString joined(const QvString (&coordinates)[3], int count) {
  QvString text = coordinates[0];
  for (int i = 1; i < count; ++i) text.appendChar(u',').append(coordinates[i]);
  return text;
}

QvString lengthText(const QvDbDatabase& database, double value, int zeroBits) {
  return qvFormatLength(value, database.valueLUNITS(), database.valueLUPREC(), zeroBits,
                        database.valueUNITMODE(), 0);
}

QvString angleText(const QvDbDatabase& database, double value, int zeroBits) {
  return qvFormatAngleText(value, database.valueAUNITS(), database.valueAUPREC(), zeroBits,
                           database.valueUNITMODE(), 0);
}

}  // namespace

QvString QvDbUnitsFormatterImpl::formatLinear(double value) const {
  return lengthText(*database_, value, database_->valueDIMZIN());
}

double QvDbUnitsFormatterImpl::unformatLinear(const QvString& text) const { return qvParseLength(text); }

QvString QvDbUnitsFormatterImpl::formatAngle(double radians) const {
  return angleText(*database_, radians, database_->valueDIMZIN());
}

// The text's own marks decide the unit, not AUNITS: a bare 90 is read as degrees even in a drawing
// set to radians.
double QvDbUnitsFormatterImpl::unformatAngle(const QvString& text) const { return qvParseAngle(text); }

double QvDbUnitsFormatterImpl::toUserAngle(double angle) const {
  const double base = database_->valueANGBASE();
  // Clockwise: the user angle runs from the base the other way, so that fromUserAngle undoes it.
  return database_->valueANGDIR() ? base - angle : angle - base;
}

double QvDbUnitsFormatterImpl::fromUserAngle(double angle) const {
  const double base = database_->valueANGBASE();
  // The clockwise formula is its own inverse. In degrees, with base 90, world 30 becomes user 60,
  // and 90 - 60 gives 30 again.
  return database_->valueANGDIR() ? base - angle : base + angle;
}

QvString QvDbUnitsFormatterImpl::formatPoint(const QvGePoint3d& point) const {
  const QvString coordinates[3] = {formatLinear(point.x), formatLinear(point.y), formatLinear(point.z)};
  return joined(coordinates, 3);
}

QvGePoint3d QvDbUnitsFormatterImpl::unformatPoint(const QvString& text) const {
  double coordinates[3] = {0.0, 0.0, 0.0};
  QvString rest = text;
  // Each pass cuts one token off rest, so "1,2" leaves z at 0, while "1,,3" hands an empty token
  // to unformatLinear, which raises code 5.
  for (int i = 0; i < 3 && !rest.isEmpty(); ++i) coordinates[i] = unformatLinear(qvSplitToken(rest, u","));
  if (!rest.isEmpty()) qvRaise(eQvInvalidInput);  // a fourth coordinate
  return QvGePoint3d(coordinates[0], coordinates[1], coordinates[2]);
}

QvGePoint3d QvDbUnitsFormatterImpl::ucsToWcs(const QvGePoint3d& point) const {
  return qvTransformTimesPoint3d(ucsFrame(*database_), point);
}

QvGePoint3d QvDbUnitsFormatterImpl::wcsToUcs(const QvGePoint3d& point) const {
  return qvTransformTimesPoint3d(ucsFrame(*database_).inverted(), point);
}

QvString qvFormatResBufValue(QvDbDatabase* database, const QvResBuf& value) {
  QvString text;
  // Points and angles (5002, 5009, 5004, 5008) dereference database; the other types are formatted
  // without it.
  switch (value.typeCode()) {
    case 280:
    case 5003:
    case 5010: return text.format(u"%d", int(value.getInt32()));
    case 290: return QvString(value.getBool() ? u"ON" : u"OFF");
    // Reals ignore the drawing's settings: 2.5 gives 2.5000.
    case 5001: return qvFormatLength(value.getDouble(), 2, 4, 0, 0, 0);
    case 5002:
    case 5009: {
      const QvGePoint3d point = value.getPoint3d();
      const QvString coordinates[3] = {lengthText(*database, point.x, 0), lengthText(*database, point.y, 0),
                                       lengthText(*database, point.z, 0)};
      return joined(coordinates, value.typeCode() == 5002 ? 2 : 3);
    }
    // 5004 is turned into a user angle first, while 5008 is written as stored. Zero bit 1 concerns
    // feet, so decimal angles keep their leading and trailing zeros.
    case 5004: return angleText(*database, database->unitsFormatter()->toUserAngle(value.getDouble()), 1);
    case 5008: return angleText(*database, value.getDouble(), 1);
    case 5005: return value.getString();
    case 5011: return qvColorToText(value.getColor());
    default: return text;
  }
}
