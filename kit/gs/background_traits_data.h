// The graphics system's background traits: one value record per background kind, the kind a
// fixed number at its head that readers of a record take for its type, and a holder that keeps
// the record and answers the interface of its kind on it.
#pragma once

#include <cstdint>

#include "kit/gi/background_traits.h"
#include "kit/gs/light_traits_data.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

// The default initializers make a fresh record complete: it has its kind before any setter runs,
// and no setter touches kind afterwards.
struct QvGiSolidBackgroundTraitsData {
  std::int32_t kind = 5;
  // Kept as the word the setter was given, with no conversion or check.
  std::uint32_t color = kQvGiBlackColorWord;
};

// The three colours and three numbers are independent here: nothing orders them or limits their
// range, so a reader of the record must cope with any combination.
struct QvGiGradientBackgroundTraitsData {
  std::int32_t kind = 6;
  std::uint32_t topColor = kQvGiBlackColorWord;
  std::uint32_t middleColor = kQvGiBlackColorWord;
  std::uint32_t bottomColor = kQvGiBlackColorWord;
  // This number and the two below stay zero until their setters run.
  double horizon = 0.0;
  double height = 0.0;
  double rotation = 0.0;
};

struct QvGiImageBackgroundTraitsData {
  std::int32_t kind = 7;
  // Only the name is kept; neither setting nor reading it opens the file.
  QvString imageFile;
  bool fitToScreen = false;
  bool keepAspectRatio = false;
  bool tiled = false;
  double offsetX = 0.0;
  double offsetY = 0.0;
  // Both scales start at 0.0, not 1.0, until they are set.
  double scaleX = 0.0;
  double scaleY = 0.0;
};

// Six colour words and no geometry; each is set on its own, and one left unset keeps the initial
// colour word.
struct QvGiGroundPlaneBackgroundTraitsData {
  std::int32_t kind = 8;
  std::uint32_t skyZenithColor = kQvGiBlackColorWord;
  std::uint32_t skyHorizonColor = kQvGiBlackColorWord;
  std::uint32_t undergroundHorizonColor = kQvGiBlackColorWord;
  std::uint32_t undergroundAzimuthColor = kQvGiBlackColorWord;
  std::uint32_t nearGroundColor = kQvGiBlackColorWord;
  std::uint32_t farGroundColor = kQvGiBlackColorWord;
};

struct QvGiSkyBackgroundTraitsData {
  std::int32_t kind = 11;
  // The whole parameter set travels as one value, so changing a single sky setting means reading
  // it, altering the copy and setting it back.
  QvGiSkyParameters sky;
};

// Holds the record of one background kind.
template <class Interface, class Data>
class QvGiBackgroundTraitsImpl : public Interface {
 public:
  // Returns a copy: a record handed out does not follow later setter calls, and changing it does
  // not reach the holder.
  Data data() const { return data_; }

 protected:
  // Protected because the setters and getters of the derived classes work on it directly; the
  // field macro relies on this name.
  Data data_;
};

// Makes one setter and getter pair over one field of data_. With setFillColor, fillColor and
// color, setFillColor(c) stores c in data_.color and fillColor() returns it. The override on both
// makes a signature that no longer matches the interface a compile error.
#define QV_GS_BACKGROUND_FIELD(Type, setter, getter, field)   \
  void setter(Type value) override { data_.field = value; } \
  Type getter() const override { return data_.field; }

class QvGiSolidBackgroundTraitsImpl
    : public QvGiBackgroundTraitsImpl<QvGiSolidBackgroundTraits, QvGiSolidBackgroundTraitsData> {
 public:
  static QvSmartPtr<QvGiSolidBackgroundTraitsImpl> createObject();
  QV_GS_BACKGROUND_FIELD(std::uint32_t, setFillColor, fillColor, color)
};

class QvGiGradientBackgroundTraitsImpl
    : public QvGiBackgroundTraitsImpl<QvGiGradientBackgroundTraits, QvGiGradientBackgroundTraitsData> {
 public:
  static QvSmartPtr<QvGiGradientBackgroundTraitsImpl> createObject();
  QV_GS_BACKGROUND_FIELD(std::uint32_t, setTopColor, topColor, topColor)
  QV_GS_BACKGROUND_FIELD(std::uint32_t, setMiddleColor, middleColor, middleColor)
  QV_GS_BACKGROUND_FIELD(std::uint32_t, setBottomColor, bottomColor, bottomColor)
  QV_GS_BACKGROUND_FIELD(double, setHorizon, horizon, horizon)
  QV_GS_BACKGROUND_FIELD(double, setHeight, height, height)
  QV_GS_BACKGROUND_FIELD(double, setRotation, rotation, rotation)
};

// The file name is written out by hand because its setter takes a constant reference, while the
// macro's setters take their argument by value.
class QvGiImageBackgroundTraitsImpl
    : public QvGiBackgroundTraitsImpl<QvGiImageBackgroundTraits, QvGiImageBackgroundTraitsData> {
 public:
  static QvSmartPtr<QvGiImageBackgroundTraitsImpl> createObject();
  void setImageFile(const QvString& fileName) override { data_.imageFile = fileName; }
  QvString imageFile() const override { return data_.imageFile; }
  QV_GS_BACKGROUND_FIELD(bool, setFitToScreen, fitToScreen, fitToScreen)
  QV_GS_BACKGROUND_FIELD(bool, setKeepAspectRatio, keepAspectRatio, keepAspectRatio)
  QV_GS_BACKGROUND_FIELD(bool, setTiled, isTiled, tiled)
  QV_GS_BACKGROUND_FIELD(double, setOffsetX, offsetX, offsetX)
  QV_GS_BACKGROUND_FIELD(double, setOffsetY, offsetY, offsetY)
  QV_GS_BACKGROUND_FIELD(double, setScaleX, scaleX, scaleX)
  QV_GS_BACKGROUND_FIELD(double, setScaleY, scaleY, scaleY)
};

class QvGiGroundPlaneBackgroundTraitsImpl
    : public QvGiBackgroundTraitsImpl<QvGiGroundPlaneBackgroundTraits, QvGiGroundPlaneBackgroundTraitsData> {
 public:
  static QvSmartPtr<QvGiGroundPlaneBackgroundTraitsImpl> createObject();
  QV_GS_BACKGROUND_FIELD(std::uint32_t, setSkyZenithColor, skyZenithColor, skyZenithColor)
  QV_GS_BACKGROUND_FIELD(std::uint32_t, setSkyHorizonColor, skyHorizonColor, skyHorizonColor)
  QV_GS_BACKGROUND_FIELD(std::uint32_t, setUndergroundHorizonColor, undergroundHorizonColor, undergroundHorizonColor)
  QV_GS_BACKGROUND_FIELD(std::uint32_t, setUndergroundAzimuthColor, undergroundAzimuthColor, undergroundAzimuthColor)
  QV_GS_BACKGROUND_FIELD(std::uint32_t, setNearGroundColor, nearGroundColor, nearGroundColor)
  QV_GS_BACKGROUND_FIELD(std::uint32_t, setFarGroundColor, farGroundColor, farGroundColor)
};

class QvGiSkyBackgroundTraitsImpl
    : public QvGiBackgroundTraitsImpl<QvGiSkyBackgroundTraits, QvGiSkyBackgroundTraitsData> {
 public:
  static QvSmartPtr<QvGiSkyBackgroundTraitsImpl> createObject();
  // Replaces every sky parameter at once; nothing is merged with the settings held before.
  void setSkySettings(const QvGiSkyParameters& settings) override { data_.sky = settings; }
  QvGiSkyParameters skySettings() const override { return data_.sky; }
};

#undef QV_GS_BACKGROUND_FIELD
