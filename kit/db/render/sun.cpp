/*
 * Files a sun object from one table of rows, keeps its sky in an xrecord of its own, and turns the
 * stored date and time into a light direction. The rows in kSunFields serve DWG and DXF alike and
 * also back the macro-made setters. The sky does not pass through them: setSkyParameters and
 * skyParameters walk a second table, kSkyItems, whose order is the record's format. The sky's sun
 * direction is a field of the sun and is not the direction the light gets, which setDrawTraits
 * works out from julianDay, milliseconds and the drawing's place.
 */
#include <cmath>
#include <numbers>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/field_accessors.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/entities/version_explode.h"
#include "kit/db/render/saved_by_version.h"
#include "kit/db/render/scene_rows.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrec_dxf_filer.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/gi/light_traits.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/date_time.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbSun, "AcDbSun", QvDbObject, QvDbSun::constructInstance, kQvDwgVersionR2007, 1, 0x400, u"SUN",
                           u"SCENEOE")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSun, QvDbSunImpl)

namespace {

// The last millisecond of a day, which a DWG date never passes.
constexpr std::int32_t kLastMillisecond = 86399999;
// In prepareForSave each file kind other than 0 is treated as DXF.
constexpr int kDwgFile = 0;

using Context = QvFieldContext<QvDbSunImpl>;

// DXF: the record version is written and passed over when read.
bool passOverVersion(Context&, QvDbDxfFiler* filer, int group, int code) {
  // Another group is left unread. On a match the value is dropped, so a DXF version of 0 cannot
  // switch off the rows that depend on afterAVersion.
  if (code != group) return false;
  qvSkipDxfGroup(filer);
  return true;
}

// Caps a time past the end of the day: 90000000 is stored as 86399999.
void readDwgMilliseconds(Context& context, QvDbDwgFiler* filer) {
  context.impl.milliseconds = std::min(filer->readInt32(), kLastMillisecond);
}

// Whether a record has the row: none but the version when the version read is 0 or less.
bool afterAVersion(const QvDbSunImpl& impl) { return impl.recordVersion > 0; }

// The version read only says whether values follow.
void restoreVersion(Context& context, QvDbFiler*) { context.impl.recordVersion = 1; }

// The version row must stay first, because afterAVersion tests the value just read. With a version
// of 0 the later rows take nothing from the record and their members keep what they held;
// restoreVersion then puts 1 back, so that the next write files every row again.
QV_FIELD_ROWS_BEGIN(QvDbSunImpl)
    {QV_MEMBER(recordVersion), .type = QvFieldType::kInt32, .dxf = 90, .dwg = kQvDwgPlain,
     .hand = {.readDxf = passOverVersion}},
    {QV_MEMBER(isOn), .present = afterAVersion, .type = QvFieldType::kBool, .dxf = 290, .dwg = kQvDwgPlain},
    {QV_MEMBER(color), .present = afterAVersion, .type = QvFieldType::kColour, .dxf = 63, .dwg = kQvDwgPlain},
    {QV_MEMBER(intensity), .present = afterAVersion, .type = QvFieldType::kReal, .dxf = 40, .dwg = kQvDwgPlain},
    {QV_MEMBER(sunFlag), .present = afterAVersion, .type = QvFieldType::kBool, .dxf = 291, .dwg = kQvDwgPlain},
    {QV_MEMBER(julianDay), .present = afterAVersion, .type = QvFieldType::kInt32, .dxf = 91, .dwg = kQvDwgPlain},
    {QV_MEMBER(milliseconds), .present = afterAVersion, .type = QvFieldType::kInt32, .dxf = 92,
     .dwg = kQvDwgPlain, .hand = {.readDwg = readDwgMilliseconds}},
    QV_SHADOW_ROWS(afterAVersion, 292, 70, 71, 280),
QV_FIELD_ROWS_END_AFTER(kSunFields, restoreVersion)

const QvRowFiling<QvDbSunImpl> kSunFiling{.rows = kSunFields, .marker = u"AcDbSun"};

// NaN fails both comparisons and so counts as out of range, while the limits themselves are
// accepted.
bool inRange(double value, double limit) { return value >= -limit && value <= limit; }

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// The Julian date of noon on 1 January 2000, from which the solar formulas count their days.
constexpr double kDaysFrom2000 = 2451545.0;
constexpr double kMillisecondsPerDay = 86400000.0;

// Degrees as radians brought into [0, 2 pi].
double turnOf(double degrees) {
  // The inner fmod keeps the sign of its argument, so a full turn is added before the outer one:
  // -90 degrees goes from -pi/2 to 3 pi/2, and 450 degrees comes back to pi/2. Dates before 2000
  // give such negative angles.
  return std::fmod(std::fmod(degrees * kRadiansPerDegree, kTwoPi) + kTwoPi, kTwoPi);
}

}  // namespace

// ---- the record

void QvDbSunImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbObjectImpl::prepareForSave(object, fileKind, version);
  // A DXF file (text or binary) of a version before the class, and any R12 file, has no record
  // of it: the save leaves the sun out (its undo gives it back) and tells the host.
  if (version <= kQvDwgVersionR12 || (version <= kQvDwgVersionR2004 && fileKind != kDwgFile)) {
    qvTellLeftOutOfVersion(*object);
    object->erase(true);
  } else if (version <= kQvDwgVersionR2004) {
    // Reached only by DWG files later than R12 and up to 2004: a sun saved to an R2000 DWG is
    // marked, one saved to an R2000 DXF has been erased above.
    qvMarkSavedByObjectVersion(*this);
  }
}

void QvDbSunImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbObjectImpl::convertForVersion(object, context, version);
  // A conversion that runs during a save must not remove the mark prepareForSave sets for that
  // save.
  if (!isBeingSaved() && version <= kQvDwgVersionR2004) qvUnmarkSavedByObjectVersion(*this);
}

// ---- values

QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, isOn, isOn)
QV_ROW_SETTER(QvDbSun, QvDbSunImpl, sunImpl, kSunFields, isOn, setOn)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, intensity, intensity)
QV_ROW_SETTER(QvDbSun, QvDbSunImpl, sunImpl, kSunFields, intensity, setIntensity)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, color, color)
QV_ROW_SETTER(QvDbSun, QvDbSunImpl, sunImpl, kSunFields, color, setColor)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, shadow, shadowParameters)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, sunFlag, sunFlag)
QV_ROW_SETTER(QvDbSun, QvDbSunImpl, sunImpl, kSunFields, sunFlag, setSunFlag)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, azimuth, azimuth)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, altitude, altitude)
QV_ROW_GETTER(QvDbSun, QvDbSunImpl, sunImpl, sunDirection, sunDirection)

void QvDbSun::setShadowParameters(const QvGiShadowParameters& parameters) {
  // The whole struct is replaced, so a caller that wants to change one part starts from the value
  // of shadowParameters().
  requireWriteAccess();
  sunImpl()->shadow = parameters;
}

// Takes radians, so pi/2 is accepted and 90 refused. The angle is only stored: it does not turn
// the light, whose direction comes from the date and time. Write access is asked for even when the
// value is then refused.
QvResultCode QvDbSun::setAzimuth(double azimuth) {
  requireWriteAccess();
  if (!inRange(azimuth, std::numbers::pi)) return eQvInvalidInput;
  sunImpl()->azimuth = azimuth;
  return eQvOk;
}

QvResultCode QvDbSun::setAltitude(double altitude) {
  requireWriteAccess();
  if (!inRange(altitude, std::numbers::pi / 2)) return eQvInvalidInput;
  sunImpl()->altitude = altitude;
  return eQvOk;
}

// Stored as given, without being brought to unit length.
void QvDbSun::setSunDirection(const QvGeVector3d& direction) {
  requireWriteAccess();
  sunImpl()->sunDirection = direction;
}

// ---- the sky

const char16_t kQvSkyRecordName[] = u"ADSK_XREC_SKYINFO";

namespace {

// The sky's items in their order: flags and the short as 16-bit items, reals, and the two
// colours (their groups moved by their offset), each followed by a false item that closes it.
struct SkyItem {
  int group;
  // A row of kSkyItems sets exactly one of these four member pointers, and the one set decides how
  // the item is written and read. The short is the last branch and is used without a test, so a
  // row with none set would go through a null member pointer.
  bool QvGiSkyParameters::*flag = nullptr;
  double QvGiSkyParameters::*real = nullptr;
  std::uint32_t QvGiSkyParameters::*colour = nullptr;
  std::int16_t QvGiSkyParameters::*shortValue = nullptr;
  // Used by colour rows alone; the other rows leave both at 0.
  int closingGroup = 0;
  int colourOffset = 0;
};
// The order is the stored format. readSkyItem accepts no other sequence, and skyParameters finds
// the start by the first row's group, so moving or inserting a row makes existing records
// unreadable.
const SkyItem kSkyItems[] = {
    {70, &QvGiSkyParameters::skyFlag1},
    {40, nullptr, &QvGiSkyParameters::skyReal1},
    {41, nullptr, &QvGiSkyParameters::skyReal2},
    {42, nullptr, &QvGiSkyParameters::skyReal3},
    {43, nullptr, &QvGiSkyParameters::skyReal4},
    {62, nullptr, nullptr, &QvGiSkyParameters::skyColor1, nullptr, 291, 0},
    {63, nullptr, nullptr, &QvGiSkyParameters::skyColor2, nullptr, 293, 1},
    {71, &QvGiSkyParameters::skyFlag2},
    {44, nullptr, &QvGiSkyParameters::skyReal5},
    {45, nullptr, &QvGiSkyParameters::skyReal6},
    {46, nullptr, &QvGiSkyParameters::skyReal7},
    {47, nullptr, &QvGiSkyParameters::skyReal8},
    {72, nullptr, nullptr, nullptr, &QvGiSkyParameters::skyShort},
};

void writeSkyItem(QvDbDxfFiler& out, const SkyItem& item, const QvGiSkyParameters& sky) {
  if (item.flag != nullptr) {
    out.writeInt16(item.group, sky.*item.flag ? 1 : 0);
  } else if (item.real != nullptr) {
    out.writeDouble(item.group, sky.*item.real);
  } else if (item.colour != nullptr) {
    // The table's group is not passed for a colour; the offset decides it. Group 63 in the table
    // must therefore go with offset 1 (62 + 1), or the reader's group test fails.
    QvCmColor colour;
    colour.setEntityColor(sky.*item.colour);
    colour.writeDxf(&out, item.colourOffset);
    out.writeBool(item.closingGroup, false);
  } else {
    out.writeInt16(item.group, sky.*item.shortValue);
  }
}

// One item read into sky; false when the items do not follow the sky's order.
bool readSkyItem(QvDbDxfFiler& in, const SkyItem& item, QvGiSkyParameters& sky) {
  // The end is tested first, so that no group code is asked for beyond the last item.
  if (in.atSubclassDataEnd() || in.nextGroupCode() != item.group) return false;
  if (item.flag != nullptr) {
    sky.*item.flag = in.readInt16() != 0;
  } else if (item.real != nullptr) {
    sky.*item.real = in.readDouble();
  } else if (item.colour != nullptr) {
    // The code was taken to compare it; the colour reads its own group codes and needs it back.
    in.pushBackItem();
    QvCmColor colour;
    colour.readDxf(&in, item.colourOffset);
    sky.*item.colour = colour.entityColor();
    // The closing item's value is dropped, but it must be consumed so that the next row finds its
    // own group.
    if (in.atSubclassDataEnd() || in.nextGroupCode() != item.closingGroup) return false;
    in.readBool();
  } else {
    sky.*item.shortValue = in.readInt16();
  }
  return true;
}

}  // namespace

void QvDbSun::setSkyParameters(const QvGiSkyParameters& parameters) {
  requireWriteAccess();
  setSunDirection(parameters.skySunDirection);
  const QvString name(kQvSkyRecordName);
  // An earlier sky is removed and erased first, so that the new items go into a fresh xrecord and
  // none of the old ones stay ahead of them.
  if (!extensionDictionary().isNull()) {
    QvDbDictionaryPtr dictionary(extensionDictionary().safeOpenObject(kQvDbForWrite).get());
    if (const QvDbObjectPtr old = dictionary->openEntry(name, kQvDbForWrite)) {
      dictionary->removeByName(name);
      old->erase(true);
    }
    // Ends this function's write hold on the dictionary before releaseExtensionDictionary works on
    // it.
    dictionary.release();
    releaseExtensionDictionary();
  }
  const QvDbXrecordPtr xrecord(openOrCreateXrecord(name, -1).get());
  QvStaticRxObject<QvDbXrecDxfFiler> out(xrecord.get(), database());
  for (const SkyItem& item : kSkyItems) writeSkyItem(out, item, parameters);
}

void QvDbSun::skyParameters(QvGiSkyParameters& parameters) const {
  requireReadAccess();
  // Values gather here and reach the caller only at a full read or when no sky is found, so the
  // early return in the last loop leaves parameters untouched.
  QvGiSkyParameters read;
  read.skySunDirection = sunImpl()->sunDirection;
  const QvDbXrecordPtr xrecord = QvDbXrecordPtr::cast(
      extensionDictionary().isNull() ? nullptr
                                     : const_cast<QvDbSun*>(this)->xrecordInExtensionDictionary(QvString(kQvSkyRecordName), false).get());
  if (!xrecord) {
    parameters = read;
    return;
  }
  QvStaticRxObject<QvDbXrecDxfFiler> in(xrecord.get(), database());
  bool found = false;
  // Passes over whatever precedes the first item of the sky, code and value together.
  while (!found && !in.atSubclassDataEnd()) {
    found = in.nextGroupCode() == kSkyItems[0].group;
    if (!found) qvSkipDxfGroup(&in);
  }
  if (!found) {
    parameters = read;
    return;
  }
  // readSkyItem tests the group code itself, so the one the search has taken is put back.
  in.pushBackItem();
  for (const SkyItem& item : kSkyItems)
    if (!readSkyItem(in, item, read)) return;
  parameters = read;
}

// ---- the sun's place

QvGeVector3d qvSunlightDirection(std::int32_t julianDay, std::int32_t milliseconds, double latitude,
                                 double longitude) {
  QvDateTime moment;
  moment.setDayAndMilliseconds(std::uint32_t(julianDay), std::uint32_t(milliseconds));
  // Taken before localToUniversal, so the days are counted in local time. The mean longitude moves
  // by 0.9856 degrees a day, so an offset of 12 hours changes it by about 0.49 degrees.
  const double n = moment.julianDate() - kDaysFrom2000;
  // The sun's ecliptic longitude from its mean longitude and anomaly, then its declination.
  const double meanLongitude = turnOf(280.472 + 0.9856474 * n);
  const double anomaly = turnOf(357.528 + 0.9856003 * n);
  // The bracket is in degrees, never above 1.935, and is converted before it joins the mean
  // longitude, which is already in radians.
  const double lambda =
      meanLongitude + (1.915 * std::sin(anomaly) + 0.02 * std::sin(2.0 * anomaly)) * kRadiansPerDegree;
  const double obliquity = (23.439 - 0.0000004 * n) * kRadiansPerDegree;
  // The declination stays within the obliquity: lambda 0 gives 0, and lambda pi/2 gives about 23.4
  // degrees.
  const double d = std::asin(std::sin(obliquity) * std::sin(lambda));
  // The hour angle: the universal time of day as a turn, noon at 0, moved by the longitude.
  moment.localToUniversal();
  const double day = double(moment.milliseconds()) / kMillisecondsPerDay * kTwoPi;
  // Shifts the day by half a turn: 06:00 is pi/2 and becomes 3 pi/2, 18:00 is 3 pi/2 and becomes
  // pi/2, noon becomes 2 pi, the same as 0. The sum with the longitude needs no wrapping, since
  // only its sine and cosine are used.
  const double h = day + (day <= std::numbers::pi ? std::numbers::pi : -std::numbers::pi) + longitude * kRadiansPerDegree;
  const double p = latitude * kRadiansPerDegree;
  // The bracketed vector points towards the sun, and the minus turns it into the way light
  // travels. With h, d and p all 0 it is (0, 0, 1), the sun overhead, and the result is (0, 0,
  // -1).
  return -QvGeVector3d(std::sin(h) * std::cos(d), std::sin(d) * std::cos(p) - std::sin(p) * std::cos(d) * std::cos(h),
                       std::cos(d) * std::cos(h) * std::cos(p) + std::sin(d) * std::sin(p));
}

std::uint32_t QvDbSun::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  const auto light = QvSmartPtr<QvGiStandardLightTraits>::cast(traits);
  // Traits that are not light traits are left alone.
  if (!light) return 0;
  const QvDbSunImpl& impl = *sunImpl();
  light->setOn(impl.isOn);
  light->setLightColor(impl.color.trueColorValue());
  light->setIntensity(impl.intensity);
  light->setShadowParameters(impl.shadow);
  // Built directly, not through cast, so traits of another light kind raise an error here instead
  // of giving null. The state, colour, intensity and shadows have been set by then.
  const QvSmartPtr<QvGiDistantLightTraits> distant(traits);
  distant->setIsSunlight(true);
  // Outside a drawing the sun is seen from latitude and longitude 0.
  const QvDbDatabase* drawing = database();
  const double latitude = drawing != nullptr ? drawing->valueLATITUDE() : 0.0;
  const double longitude = drawing != nullptr ? drawing->valueLONGITUDE() : 0.0;
  // Worked out anew at each call, so a changed latitude or longitude shows at the next one.
  distant->setLightDirection(qvSunlightDirection(impl.julianDay, impl.milliseconds, latitude, longitude));
  return QvDbObject::setDrawTraits(traits);
}

// ---- filing

QV_ROW_FILING(QvDbSun, QvDbObject, sunImpl, kSunFiling)

