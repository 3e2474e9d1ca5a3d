// The graphics system's backgrounds: one object per kind (solid colour, colour gradient,
// picture, ground plane, sky) that paints the whole visible field of a view behind its
// drawables, through the view's direct render output when it offers the primitive needed,
// else through the view's own geometry. Ground plane and sky draw nothing. A view keeps its
// background and the record it draws from (setBackground) and draws it at every update.
#pragma once

#include <cstdint>
#include <variant>

#include "kit/ge/point3d.h"
#include "kit/gi/raster_image.h"
#include "kit/gs/background_traits_data.h"
#include "kit/rx/rx_members.h"

class QvGiDrawable;
class QvGsBaseVectorizeView;
class QvGsPropertiesDirectRenderOutput;

// The record of one background kind, as the view's background properties keep it.
using QvGsBackgroundRecord =
    std::variant<QvGiSolidBackgroundTraitsData, QvGiGradientBackgroundTraitsData,
                 QvGiImageBackgroundTraitsData, QvGiGroundPlaneBackgroundTraitsData,
                 QvGiSkyBackgroundTraitsData>;

class QvGsBackground : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvGsBackground)
  enum Kind : std::int32_t { kSolid = 0, kGradient = 1, kImage = 2, kGroundPlane = 3, kSky = 4 };
  virtual std::int32_t backgroundKind() const = 0;
  // Paints the view's field; a record of another kind draws nothing.
  virtual void draw(QvGsBaseVectorizeView& view, const QvGiDrawable* source,
                    const QvGsBackgroundRecord& record, QvGsPropertiesDirectRenderOutput* output) = 0;
};

// The empty base every background kind derives from beside QvGsBackground.
class QvGsBackgroundImpl {};

class QvGsSolidBackgroundImpl : public QvGsBackground, public QvGsBackgroundImpl {
  QV_RX_DECLARE_MEMBERS(QvGsSolidBackgroundImpl)
  std::int32_t backgroundKind() const override { return kSolid; }
  void draw(QvGsBaseVectorizeView& view, const QvGiDrawable* source, const QvGsBackgroundRecord& record,
            QvGsPropertiesDirectRenderOutput* output) override;
};

// A band from the bottom colour through the middle one to the top colour across the field,
// centred on the horizon, turned by the rotation; fills of the end colours beyond the band.
class QvGsGradientBackgroundImpl : public QvGsBackground, public QvGsBackgroundImpl {
  QV_RX_DECLARE_MEMBERS(QvGsGradientBackgroundImpl)
  std::int32_t backgroundKind() const override { return kGradient; }
  void draw(QvGsBaseVectorizeView& view, const QvGiDrawable* source, const QvGsBackgroundRecord& record,
            QvGsPropertiesDirectRenderOutput* output) override;
};

// The picture of the record's file, fitted to the field, placed at its centre or tiled. A
// picture that cannot be loaded draws nothing; the failure is remembered, so the file is not
// tried again at every update, until the background is given another file.
class QvGsImageBackgroundImpl : public QvGsBackground, public QvGsBackgroundImpl {
  QV_RX_DECLARE_MEMBERS(QvGsImageBackgroundImpl)
  std::int32_t backgroundKind() const override { return kImage; }
  void draw(QvGsBaseVectorizeView& view, const QvGiDrawable* source, const QvGsBackgroundRecord& record,
            QvGsPropertiesDirectRenderOutput* output) override;
  const QvGiRasterImage* picture() const { return picture_.get(); }
  // The loads tried so far.
  std::int32_t loadAttempts() const { return attempts_; }
  // A point of the view's output moved to the next whole device pixel (x and y each the
  // smallest whole number above the value plus 0.1).
  static QvGePoint3d snapToDevicePixel(const QvGsBaseVectorizeView& view, const QvGePoint3d& point);

 private:
  QvSmartPtr<QvGiRasterImage> picture_;
  QvString failedFile_;
  bool failed_ = false;
  std::int32_t attempts_ = 0;
};

class QvGsGroundPlaneBackgroundImpl : public QvGsBackground, public QvGsBackgroundImpl {
  QV_RX_DECLARE_MEMBERS(QvGsGroundPlaneBackgroundImpl)
  std::int32_t backgroundKind() const override { return kGroundPlane; }
  void draw(QvGsBaseVectorizeView&, const QvGiDrawable*, const QvGsBackgroundRecord&,
            QvGsPropertiesDirectRenderOutput*) override {}
};

class QvGsSkyBackgroundImpl : public QvGsBackground, public QvGsBackgroundImpl {
  QV_RX_DECLARE_MEMBERS(QvGsSkyBackgroundImpl)
  std::int32_t backgroundKind() const override { return kSky; }
  void draw(QvGsBaseVectorizeView&, const QvGiDrawable*, const QvGsBackgroundRecord&,
            QvGsPropertiesDirectRenderOutput*) override {}
};

// The view's field in eye coordinates as its field corners give it: lower left, lower right,
// upper right, upper left, and the lower left again closing the ring.
void qvBackgroundCorners(const QvGsBaseVectorizeView& view, QvGePoint3d (&corners)[5]);

// The six classes registered (code 312 when one already is) and unregistered (254 when one
// is not), by the graphics system's module.
void qvRegisterGsBackgrounds();
void qvUnregisterGsBackgrounds();
// A new background of kind 0 to 4 made through its class (code 254 when it is not
// registered); none for any other kind.
QvSmartPtr<QvGsBackground> qvNewGsBackground(std::int32_t kind);
