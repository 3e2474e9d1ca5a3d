// The sun and the light: their records through DWG and DXF (map sizes that are no power of two
// passed over, a sun record without version, DWG dates clamped, light limits reset), the sun's
// angle ranges, the saved-by-version mark of older saves and its removal after loading, and
// the point a light measures its extents by.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/entities/xdata_items.h"
#include "kit/db/objects/tests/object_test_support.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"
#include "kit/db/render/sun_and_light.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/gi/light_traits.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/tests/kit_test_support.h"

namespace sun_and_light_tests {

// The "ACAD" items after the application name, as code:text or code:number.
std::vector<std::string> acadItems(const QvDbObject& object) {
  std::vector<std::string> out;
  const QvXDataItems items = qvXDataItemsOf(object.xData(u"ACAD").get());
  // Item 0 is the application name, so the items begin at 1. An object without such data gives an
  // empty list, since the loop is not entered.
  for (std::size_t i = 1; i < items.size(); ++i) {
    // Code 1000 holds text and the other items are read as 16-bit integers, so a mark reads as
    // "1000:AcDbSavedByObjectVersion" followed by "1070:0".
    const int code = items[i]->typeCode();
    out.push_back(std::to_string(code) + ":" +
                  (code == 1000 ? entityNarrow(items[i]->getString()) : std::to_string(items[i]->getInt16())));
  }
  return out;
}

// A recording draw that reports the regeneration kind given to it, so a test can choose the pass,
// such as extents or explode, that an object believes it is drawn for.
class KindedDraw : public RecordingDraw {
 public:
  explicit KindedDraw(std::uint32_t kind) : kind_(kind) {}
  std::uint32_t regenerationKind() const override { return kind_; }

 private:
  std::uint32_t kind_;
};

class SunAndLightTest : public ObjectTest {};

TEST_F(SunAndLightTest, TheSunComesBackThroughDwgAndDxfAndPassesOverMapSizesThatAreNone) {
  QvDbSunPtr made = add<QvDbSun>();
  QvDbSunImpl& impl = *made->sunImpl();
  impl.isOn = true;
  impl.intensity = 2.5;
  impl.julianDay = 2458383;
  impl.milliseconds = 54000000;
  impl.sunFlag = true;
  impl.shadow.shadowType = 2;
  impl.shadow.shadowSoftness = 3;
  impl.color.setColorIndex(7);
  const std::vector<RecordedItem> items = dxfItems(*made);
  EXPECT_EQ(ownCodes(items), (std::vector<int>{90, 290, 63, 40, 291, 91, 92, 292, 70, 71, 280}));
  // Both ways must restore the same values, so the DWG copy and the object read from the DXF items
  // go through one set of checks.
  for (QvDbSunPtr copy : {dwgRecordCopy(*made), dxfObject<QvDbSun>(items)}) {
    const QvDbSunImpl& read = *copy->sunImpl();
    EXPECT_TRUE(read.isOn && read.sunFlag);
    EXPECT_EQ(read.intensity, 2.5);
    EXPECT_EQ(read.julianDay, 2458383);
    EXPECT_EQ(read.milliseconds, 54000000);
    EXPECT_EQ(read.shadow.shadowType, 2);
    EXPECT_EQ(read.shadow.shadowSoftness, 3);
    EXPECT_EQ(read.color.colorIndex(), 7);
  }

  // 64 and 4096 are kept. 100 is refused as no power of two, 8192 is one but lies above the range,
  // and 0 is refused too.
  for (const auto& [size, kept] : {std::pair{64, true}, {4096, true}, {100, false}, {8192, false}, {0, false}}) {
    impl.shadow.shadowMapSize = std::uint16_t(size);
    // A refused size is passed over, so the new object keeps its own default of 256.
    const std::uint16_t expected = kept ? std::uint16_t(size) : 256;
    EXPECT_EQ(dwgRecordCopy(*made)->shadowParameters().shadowMapSize, expected) << size;
    EXPECT_EQ(dxfObject<QvDbSun>(dxfItems(*made))->shadowParameters().shadowMapSize, expected) << size;
  }
}

TEST_F(SunAndLightTest, ASunDwgRecordWithoutVersionKeepsItsValuesAndDatesStopAtTheDaysEnd) {
  for (const std::int32_t version : {0, -3}) {
    KindedCopyFiler filer(kQvCopyFiler, kR2000);
    // The qualified call writes the base object's part alone. The sun's part is then made by hand
    // from a version and one flag.
    add<QvDbSun>()->QvDbObject::writeDwgFields(&filer);
    filer.writeInt32(version);
    filer.writeBoolean(true);
    // The filer is used for writing and reading, so it has to go back to the start before the
    // record is read.
    filer.seek(0, 0);
    QvDbSunPtr read = add<QvDbSun>();
    read->sunImpl()->intensity = 7.0;
    EXPECT_EQ(read->readDwgFields(&filer), 0u);
    // With a version of 0 or below, reading succeeds but takes over none of the sun's fields: the
    // 7.0 set beforehand survives, and the true that follows the version does not switch the sun
    // on.
    EXPECT_EQ(read->intensity(), 7.0);
    EXPECT_FALSE(read->isOn());
    EXPECT_EQ(ownCodes(dxfItems(*read)).size(), 11u) << "a later record is whole again";
  }
  QvDbSunPtr late = add<QvDbSun>();
  // 90000000 milliseconds are 25 hours. A day has 86400000, so the DWG way stops at 86399999, the
  // last millisecond of the day, while the DXF way below passes the number on unchanged.
  late->sunImpl()->milliseconds = 90000000;
  EXPECT_EQ(dwgRecordCopy(*late)->sunImpl()->milliseconds, 86399999);
  EXPECT_EQ(dxfObject<QvDbSun>(dxfItems(*late))->sunImpl()->milliseconds, 90000000);
}

TEST_F(SunAndLightTest, TheSunsAnglesStayInTheirRanges) {
  QvDbSunPtr sun = add<QvDbSun>();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Both ends of the range are allowed and 3.2 lies just beyond pi. NaN needs its own case, since
  // every ordering comparison with it is false and a test for "too large" alone would let it in.
  for (const auto& [value, accepted] : {std::pair{kPi, true}, {-kPi, true}, {3.2, false}, {nan, false}}) {
    EXPECT_EQ(sun->setAzimuth(value) == 0u, accepted) << value;
  }
  // The last accepted value is still there, so a refused angle changes nothing.
  EXPECT_EQ(sun->azimuth(), -kPi);
  for (const auto& [value, accepted] : {std::pair{kPi / 2, true}, {1.6, false}, {nan, false}}) {
    EXPECT_EQ(sun->setAltitude(value) == 0u, accepted) << value;
  }
  EXPECT_EQ(sun->altitude(), kPi / 2);
}

TEST_F(SunAndLightTest, OlderSavesMarkOrEraseAndLoadingTakesTheMarkOff) {
  // The outcome depends on the class, the version and the file kind together. At kR2000 with file
  // kind 1 the sun is erased while the light stays and is marked; at kR2010 neither is touched.
  const struct {
    bool light;
    int version;
    int fileKind;
    bool erased;
    bool marked;
  } cases[] = {
      {false, kR12Dxf, 0, true, false}, {false, kR2000, 1, true, false}, {false, kR2000, 0, false, true},
      {false, kR2010, 0, false, false}, {true, kR14, 1, true, false},     {true, kR2000, 1, false, true},
      {true, kR2004, 0, false, true},   {true, kR2010, 1, false, false},
  };
  for (const auto& c : cases) {
    QvDbObjectPtr object = c.light ? QvDbObjectPtr(make<QvDbLight>().get()) : QvDbObjectPtr(add<QvDbSun>().get());
    const QvDbObjectId id = object->objectId();
    object->impl()->prepareForSave(object.get(), c.fileKind, c.version);
    EXPECT_EQ(id.isErased(), c.erased) << c.light << " " << c.version << " " << c.fileKind;
    // An erased object has no mark to look for and nothing to convert.
    if (c.erased) continue;
    const std::vector<std::string> mark = {"1000:AcDbSavedByObjectVersion", "1070:0"};
    EXPECT_EQ(acadItems(*object), c.marked ? mark : std::vector<std::string>{}) << c.light << " " << c.version;
    // The conversion is also run on the objects without a mark, which must come out of it just as
    // empty.
    object->impl()->convertForVersion(object.get(), 0, c.version);
    EXPECT_TRUE(acadItems(*object).empty()) << c.light << " " << c.version;
  }
}

TEST_F(SunAndLightTest, LightsComeBackThroughDwgAndDxfAndResetLimitsTheDxfLeavesOut) {
  QvDbLightPtr made = make<QvDbLight>();
  QvDbLightImpl& impl = *made->lightImpl();
  impl.lightName = u"Spotlight1";
  impl.position = QvGePoint3d(1, 2, 3);
  impl.attenuation.limitStart = 4;
  impl.attenuation.limitEnd = 5;
  impl.hotspotAngle = 0.5;
  impl.shadow.shadowMapSize = 1024;
  const std::vector<RecordedItem> items = dxfItems(*made, kR2004);
  // At kR2004 the colour takes two groups, the index in 63 and the full colour in 421.
  EXPECT_EQ(ownCodes(items), (std::vector<int>{90, 1, 70, 290, 63, 421, 291, 40, 10, 11, 72, 292, 41, 42, 50, 51,
                                               293, 73, 91, 280}));
  for (QvDbLightPtr copy : {dwgRecordCopy(*made, kR2004), dxfObject<QvDbLight>(items, kR2004)}) {
    EXPECT_EQ(copy->name(), QvString(u"Spotlight1"));
    EXPECT_EQ(copy->position(), QvGePoint3d(1, 2, 3));
    EXPECT_EQ(copy->attenuation().limitEnd, 5.0);
    // The angle alone gets a tolerance; the other values must come back exactly.
    EXPECT_NEAR(copy->hotspotAngle(), 0.5, 1e-12);
    EXPECT_EQ(copy->shadowParameters().shadowMapSize, 1024);
    // 194 is 0xC2, the method byte that also leads the sky's colour words further down.
    EXPECT_EQ(copy->lightColor().colorMethod(), 194);
  }
  std::vector<RecordedItem> withoutLimits;
  for (const RecordedItem& item : items)
    if (item.code != 41 && item.code != 42) withoutLimits.push_back(item);
  QvDbLightPtr read = make<QvDbLight>();
  // The start limit is moved off its default first, so the 1.0 found after reading must come from
  // a reset and not from an untouched field.
  read->lightImpl()->attenuation.limitStart = 4;
  MarkerDxfFiler filer;
  // The items were written for kR2004, group 421 included, and are read here as kR2000; the reader
  // still accepts them.
  filer.version = kR2000;
  filer.items = withoutLimits;
  EXPECT_EQ(read->readDxfFields(&filer), 0u);
  EXPECT_EQ(read->attenuation().limitStart, 1.0);
  EXPECT_EQ(read->attenuation().limitEnd, 10.0);
}

TEST_F(SunAndLightTest, ALightMovesWithItsTargetAndMeasuresItsExtentsByItsPosition) {
  QvDbLightPtr light = make<QvDbLight>();
  EXPECT_EQ(light->applyTransform(QvGeTransform3d::translation(QvGeVector3d(10, 0, 0))), 0u);
  EXPECT_EQ(light->position(), QvGePoint3d(10, 0, 0));
  // A new light aims from the origin at (1, 1, 1), so moving it by 10 along x takes the target to
  // (11, 1, 1) and keeps the direction.
  EXPECT_EQ(light->target(), QvGePoint3d(11, 1, 1));
  KindedDraw extents(kQvGiRegenExtents);
  EXPECT_TRUE(light->drawWorld(&extents));
  // The line runs from the position to itself: it has no length but still puts one point into the
  // extents. The target is not part of them.
  EXPECT_EQ(extents.lines, (std::vector<std::string>{"polyline 10,0,0 10,0,0"}));
  EXPECT_EQ(extents.lineweight(), 0);
  KindedDraw screen(kQvGiRegenStandard);
  // The standard and explode passes both draw nothing but answer differently, false for the first
  // and true for the second.
  EXPECT_FALSE(light->drawWorld(&screen));
  KindedDraw explode(kQvGiRegenExplode);
  EXPECT_TRUE(light->drawWorld(&explode));
  EXPECT_TRUE(screen.lines.empty() && explode.lines.empty());
}

// What light traits were told, by the recorders of each kind below.
struct Told {
  // The calls are kept in the order they arrive, so a test checks the sequence along with the
  // values. Direction and colour are kept apart and compared as values.
  std::vector<std::string> calls;
  QvGeVector3d direction;
  std::uint32_t color = 0;
};

// Implements the setters shared by the light kinds once, on top of whichever traits interface is
// given as Kind. The Told record is held by reference, so it must outlive the recorder.
template <class Kind>
class RecordingLight : public Kind {
 public:
  explicit RecordingLight(Told& told) : told_(told) {}
  void setOn(bool on) override { note(on ? "on" : "off"); }
  void setLightColor(std::uint32_t color) override { told_.color = color; }
  void setIntensity(double intensity) override { note("intensity " + std::to_string(intensity)); }
  void setShadowParameters(const QvGiShadowParameters& shadow) override { note("map " + std::to_string(shadow.shadowMapSize)); }

 protected:
  void note(const std::string& call) { told_.calls.push_back(call); }
  Told& told_;
};

// Adds what a distant light has beyond the shared setters: its direction and whether it is the
// sun.
class DistantTraits : public RecordingLight<QvGiDistantLightTraits> {
 public:
  using RecordingLight::RecordingLight;
  void setLightDirection(const QvGeVector3d& direction) override { told_.direction = direction; }
  void setIsSunlight(bool sun) override { note(sun ? "sunlight" : "not sunlight"); }
};

class SpotTraits : public RecordingLight<QvGiSpotLightTraits> {
 public:
  using RecordingLight::RecordingLight;
  // Only x is noted, which is enough to tell a default light's position at 0 from its target at 1.
  // to_string writes six decimals, hence texts such as "at 0.000000".
  void setPosition(const QvGePoint3d& p) override { note("at " + std::to_string(p.x)); }
  void setTargetLocation(const QvGePoint3d& p) override { note("to " + std::to_string(p.x)); }
  void setAttenuation(const QvGiLightAttenuation& a) override { note("limit " + std::to_string(a.limitEnd)); }
  void setHotspotAndFalloff(double hotspot, double falloff) override {
    note("cone " + std::to_string(hotspot) + " " + std::to_string(falloff));
  }
};

// The process's time zone pinned to universal time while a test runs.
class UniversalTime {
 public:
  UniversalTime() {
    // The value is copied because setenv may invalidate the pointer that getenv returned. had_
    // tells a variable that was not set from one set to an empty text.
    if (const char* zone = std::getenv("TZ")) saved_ = zone, had_ = true;
    setenv("TZ", "UTC", 1);
    // The C library takes up the changed variable for its local time functions when tzset runs, so
    // it is called after each change.
    tzset();
  }
  ~UniversalTime() {
    // A variable that was not set before is removed again, not left behind as an empty one.
    had_ ? setenv("TZ", saved_.c_str(), 1) : unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// The sun stands where the date, time and place put it: overhead at noon on the equator at an
// equinox, low in the south at a northern winter noon, under the horizon at midnight; east
// longitude brings noon earlier.
TEST(SunPosition, SunlightFollowsTheDateTimeAndPlace) {
  const UniversalTime utc;
  constexpr std::int32_t kEquinox2000 = 2451624;  // 20 March 2000
  constexpr std::int32_t kSolstice2000 = 2451900;  // 21 December 2000
  constexpr std::int32_t kNoon = 12 * 3600000;
  struct Case {
    const char* what;
    std::int32_t day, milliseconds;
    double latitude, longitude;
    // This is minus the sine of the sun's height. At 51.5 degrees north in midwinter the noon sun
    // stands at about 90 - 51.5 - 23.4, or 15 degrees, which gives about -0.26.
    double downward;  // the light's z, -1 straight down
    // Near the vertical the sine hardly changes, so 0.02 admits about 11 degrees there and covers
    // the drift of true noon from clock time. At 15 degrees up, 0.01 admits about 0.6 degrees.
    double tolerance;
  } const cases[] = {
      {"equinox noon on the equator", kEquinox2000, kNoon, 0, 0, -1.0, 0.02},
      {"equinox midnight: from below", kEquinox2000, 0, 0, 0, 1.0, 0.02},
      {"winter noon at 51.5 north: 15 degrees up", kSolstice2000, kNoon, 51.5, 0, -std::sin(15.0 * std::numbers::pi / 180), 0.01},
      {"six hours east at 06:00 is noon", kEquinox2000, 6 * 3600000, 0, 90, -1.0, 0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QvGeVector3d light = qvSunlightDirection(c.day, c.milliseconds, c.latitude, c.longitude);
    EXPECT_NEAR(light.length(), 1.0, 1e-12);
    EXPECT_NEAR(light.z, c.downward, c.tolerance);
  }
  // The height alone cannot tell north from south, so y is checked as well; the level part of the
  // light is about cos 15 degrees, or 0.97.
  const QvGeVector3d winter = qvSunlightDirection(kSolstice2000, kNoon, 51.5, 0);
  EXPECT_GT(winter.y, 0.9) << "a southern sun sends its light north";
}

// The sun and each kind of light hand themselves to the traits of their kind; traits of
// another kind are refused.
TEST_F(SunAndLightTest, SunAndLightsHandThemselvesToLightTraits) {
  const UniversalTime utc;
  // With longitude 0 and the zone pinned, 12:00 is close to true noon; another longitude would
  // move the sun away from its highest point.
  database_->databaseImpl()->header.longitude = 0.0;
  QvDbSunPtr sun = add<QvDbSun>();
  sun->setOn(true);
  sun->setIntensity(2.0);
  QvCmColor red;
  red.setRGB(255, 0, 0);
  sun->setColor(red);
  sun->sunImpl()->julianDay = 2451624;
  sun->sunImpl()->milliseconds = 12 * 3600000;
  Told told;
  QvStaticRxObject<DistantTraits> distant(told);
  sun->setDrawTraits(&distant);
  EXPECT_EQ(told.calls, (std::vector<std::string>{"on", "intensity 2.000000", "map 256", "sunlight"}));
  EXPECT_EQ(told.color, red.trueColorValue());
  // The bound is loose because the latitude is the drawing's default: -0.5 asks for a sun more
  // than 30 degrees up.
  EXPECT_LT(told.direction.z, -0.5) << "drawing's default latitude, noon: the light comes down";

  QvDbLightPtr spot = add<QvDbLight>();
  Told spotTold;
  QvStaticRxObject<SpotTraits> spotTraits(spotTold);
  spot->setDrawTraits(&spotTraits);
  // The cone angles are in radians, 0.785398 being 45 degrees for the hotspot and 0.872665 being
  // 50 degrees for the falloff.
  EXPECT_EQ(spotTold.calls, (std::vector<std::string>{"on", "intensity 1.000000", "map 256", "at 0.000000", "to 1.000000",
                                                      "limit 10.000000", "cone 0.785398 0.872665"}));
  // The wrong kind of traits is refused by a throw here, not by a returned code.
  EXPECT_EQ(qvCodeThrownBy([&] { spot->setDrawTraits(&distant); }), eQvNotThatKindOfClass);

  // The same object is turned into a distant light, so the type at the time of drawing decides
  // which traits it accepts.
  spot->lightImpl()->lightType = kQvDistantLight;
  Told distantTold;
  QvStaticRxObject<DistantTraits> fromLight(distantTold);
  spot->setDrawTraits(&fromLight);
  EXPECT_EQ(distantTold.calls.back(), "not sunlight");
  // The vector is the target minus the position as it stands, not brought to unit length.
  EXPECT_EQ(distantTold.direction, QvGeVector3d(1, 1, 1)) << "from the position towards the target";
}

// The sky lives in one xrecord of the sun's extension dictionary: written twice it holds the
// second set; other items alone give the defaults with the sun's direction; items that break
// off after the sky's start leave the caller's values.
TEST_F(SunAndLightTest, TheSkyIsKeptBesideTheSun) {
  QvDbSunPtr sun = add<QvDbSun>();
  QvGiSkyParameters got;
  // 99 is not the default, so finding 8 afterwards proves that the defaults were written over the
  // caller's value.
  got.skyShort = 99;
  sun->skyParameters(got);
  EXPECT_EQ(got.skyShort, 8) << "no record: the defaults";
  EXPECT_EQ(got.skySunDirection, QvGeVector3d(0, 0, 0)) << "with the sun's direction";

  QvGiSkyParameters first, second;
  // Set in the first sky alone. If the second write added to the first or merged with it, 5.0
  // would come back below in place of the default 10000.0.
  first.skyReal5 = 5.0;
  second.skyFlag1 = second.skyFlag2 = true;
  second.skyReal1 = 2.0;
  second.skyReal8 = 8.0;
  second.skyShort = 3;
  second.skyColor1 = 0xC2102030;
  second.skyColor2 = 0xC2405060;
  second.skySunDirection = QvGeVector3d(0, 1, 0);
  sun->setSkyParameters(first);
  sun->setSkyParameters(second);
  QvDbDictionaryPtr extension(sun->extensionDictionary().safeOpenObject(kQvDbForRead).get());
  // Two writes leave one entry, so the second write reuses the record's place in the dictionary.
  EXPECT_EQ(extension->entryCount(), 1);
  got = QvGiSkyParameters();
  sun->skyParameters(got);
  EXPECT_TRUE(got.skyFlag1 && got.skyFlag2);
  EXPECT_EQ(got.skyReal1, 2.0);
  EXPECT_EQ(got.skyReal5, 10000.0);
  EXPECT_EQ(got.skyReal8, 8.0);
  EXPECT_EQ(got.skyShort, 3);
  EXPECT_EQ(got.skyColor1, 0xC2102030u);
  EXPECT_EQ(got.skyColor2, 0xC2405060u);
  EXPECT_EQ(got.skySunDirection, QvGeVector3d(0, 1, 0));

  QvDbXrecordPtr record(extension->openEntry(u"ADSK_XREC_SKYINFO", kQvDbForWrite).get());
  // Builds a chain of items from code and value pairs and makes it the record's whole data.
  auto assign = [&](std::initializer_list<std::pair<int, double>> items) {
    QvResBufPtr head, tail;
    for (const auto& [code, value] : items) {
      QvResBufPtr item = QvResBuf::create(code);
      // Codes below 60 are stored as reals and the others as 16-bit integers, so {40, 7.0} becomes
      // a real and {70, 1} an integer.
      code < 60 ? item->setDouble(value) : item->setInt16(std::int16_t(value));
      // head keeps the first item for handing over the chain, and tail moves along so that the
      // next item is joined to its end.
      if (!head) head = item; else tail->setNext(item.get());
      tail = item;
    }
    record->assignData(head.get());
  };
  assign({{40, 7.0}, {41, 7.0}});
  // 55.0 is neither the default 1.0 nor a value in the items, so the result shows whether the
  // caller's value was kept, reset or read.
  got.skyReal1 = 55.0;
  sun->skyParameters(got);
  EXPECT_EQ(got.skyReal1, 1.0) << "other items alone: the defaults";
  // The 70 item starts the sky here, and the items end long before a whole sky is read. The 3.0
  // that follows it must not reach the caller, so values are handed over after a complete read and
  // not one by one.
  assign({{40, 7.0}, {70, 1}, {40, 3.0}, {42, 4.0}});
  got.skyReal1 = 55.0;
  sun->skyParameters(got);
  EXPECT_EQ(got.skyReal1, 55.0) << "broken off after the start: left as given";
}

}  // namespace sun_and_light_tests
