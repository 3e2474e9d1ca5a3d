// Backgrounds a view may name: one colour, a three-colour gradient, an image, a six-colour
// ground plane, or the sky of a sun. The converter draws none of them; it keeps their values
// through DWG and DXF. Colours are packed colour words (method 194 with red, green and blue 0
// for a new background).
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/rx/wide_string.h"

// A new background's colours: by colour, black.
inline constexpr std::uint32_t kQvBlackColorWord = 0xC2000000u;

class QvDbBackgroundImpl : public QvDbObjectImpl {};

class QvDbBackground : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbBackground)

  explicit QvDbBackground(QvDbBackgroundImpl* impl) : QvDbObject(impl) {}
};

class QvDbSolidBackgroundImpl : public QvDbBackgroundImpl {
 public:
  std::uint32_t solidColor = kQvBlackColorWord;
};

class QvDbGradientBackgroundImpl : public QvDbBackgroundImpl {
 public:
  std::uint32_t gradientColor1 = kQvBlackColorWord;
  std::uint32_t gradientColor2 = kQvBlackColorWord;
  std::uint32_t gradientColor3 = kQvBlackColorWord;
  double gradientReal1 = 0.0;
  double gradientReal2 = 0.0;
  double gradientReal3 = 0.0;
};

class QvDbImageBackgroundImpl : public QvDbBackgroundImpl {
 public:
  QvString imageFileName;
  bool imageFlag1 = false;
  bool imageFlag2 = false;
  bool imageFlag3 = false;
  double imageReal1 = 0.0;
  double imageReal2 = 0.0;
  double imageReal3 = 1.0;
  double imageReal4 = 1.0;
};

class QvDbGroundPlaneBackgroundImpl : public QvDbBackgroundImpl {
 public:
  std::uint32_t groundColor1 = kQvBlackColorWord;
  std::uint32_t groundColor2 = kQvBlackColorWord;
  std::uint32_t groundColor3 = kQvBlackColorWord;
  std::uint32_t groundColor4 = kQvBlackColorWord;
  std::uint32_t groundColor5 = kQvBlackColorWord;
  std::uint32_t groundColor6 = kQvBlackColorWord;
};

class QvDbSkyBackgroundImpl : public QvDbBackgroundImpl {
 public:
  // The sun whose sky the background shows.
  QvDbObjectId sunId;
};

// The DWG record opens with its version (1; a later one is not read, the values kept); the DXF
// groups follow the subclass marker strictly in order (69 at the first other group). Each
// background is drawn as a drawable of its kind (5 solid, 6 gradient, 7 image and ground
// plane, 11 sky) that hands its values to the background traits of that kind.
#define QV_BACKGROUND_KIND(Kind)                                                                  \
  class QvDb##Kind##Background : public QvDbBackground {                                         \
    QV_RX_DECLARE_MEMBERS(QvDb##Kind##Background)                                                \
    explicit QvDb##Kind##Background(QvDb##Kind##BackgroundImpl* impl) : QvDbBackground(impl) {}  \
    static QvRxObject* constructInstance();                                                      \
    QvDb##Kind##BackgroundImpl* backgroundImpl() const {                                         \
      return static_cast<QvDb##Kind##BackgroundImpl*>(impl());                                   \
    }                                                                                            \
    QvResultCode readDwgFields(QvDbDwgFiler* filer) override;                                    \
    QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;                             \
    QvResultCode readDxfFields(QvDbDxfFiler* filer) override;                                    \
    QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;                             \
    int drawableKind() const override;                                                           \
    std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;                      \
    QvGiDrawable* drawablePart() const override { return const_cast<QvDb##Kind##Background*>(this); } \
  };                                                                                             \
  using QvDb##Kind##BackgroundPtr = QvSmartPtr<QvDb##Kind##Background>;
QV_BACKGROUND_KIND(Solid)
QV_BACKGROUND_KIND(Gradient)
QV_BACKGROUND_KIND(Image)
QV_BACKGROUND_KIND(GroundPlane)
QV_BACKGROUND_KIND(Sky)
#undef QV_BACKGROUND_KIND
