// What an annotative dimension shows differently at one annotation scale: its block, its text
// placement, a few flags and its own values of the fit variables.
#pragma once

#include <cstdint>

#include "kit/db/annotation/annotation_scale_data.h"
#include "kit/db/dims/dimension.h"
#include "kit/ge/point2d.h"
#include "kit/ge/transform3d.h"

class QvDbDimensionObjectContextDataImpl : public QvDbAnnotScaleObjectContextDataImpl {
 public:
  // The text position moved as the point (x, y, 0).
  virtual void transformBy(const QvGeTransform3d& matrix);

  QvDbObjectPtr heldObject;  // the block held in place of a resident one (not filed)
  QvDbObjectId blockId;
  bool flag293 = false;
  bool defaultTextPosition = false;
  bool dimsoxd = false;
  bool dimtofl = false;
  bool dimtix = false;
  bool flag295 = false;
  bool flag296 = false;
  bool flag297 = false;
  QvGePoint2d textPosition;
  double textRotation = 0.0;
  std::int16_t dimatfit = 0;
  std::int16_t dimtmove = 0;
  std::uint8_t overrides = 0;  // 1 DIMTOFL, 2 DIMSOXD, 4 DIMATFIT, 8 DIMTIX, 16 DIMTMOVE
};

class QvDbDimensionObjectContextData : public QvDbAnnotScaleObjectContextData {
  QV_RX_DECLARE_MEMBERS(QvDbDimensionObjectContextData)

  explicit QvDbDimensionObjectContextData(QvDbDimensionObjectContextDataImpl* impl)
      : QvDbAnnotScaleObjectContextData(impl) {}
  static QvRxObject* constructInstance();
  // From its own class the whole record; from any dimension its block, text placement and
  // arrow flags and, for each fit variable the dimension overrides, its value and override bit
  // (the dimension no longer counts its block as its own); anything else changes nothing.
  void assignFrom(const QvRxObject* other) override;
  QvDbDimensionObjectContextDataImpl* dimensionDataImpl() const {
    return static_cast<QvDbDimensionObjectContextDataImpl*>(impl());
  }

  QvDbObjectId blockId() const;
  void setBlockId(const QvDbObjectId& id);
  // Whether any bit of mask is set; setOverride sets or clears the mask's bits.
  bool hasOverride(std::uint8_t mask) const;
  void setOverride(std::uint8_t mask, bool on);
  std::int16_t valueDIMATFIT() const;
  bool valueDIMSOXD() const;
  bool valueDIMTIX() const;
  std::int16_t valueDIMTMOVE() const;
  bool valueDIMTOFL() const;
  void assignDIMATFIT(std::int16_t value);
  void assignDIMSOXD(bool value);
  void assignDIMTIX(bool value);
  void assignDIMTMOVE(std::int16_t value);
  // Also sets or clears the DIMTOFL override bit.
  void assignDIMTOFL(bool value);
  bool defaultTextPosition() const;
  QvGePoint2d textPosition() const;
  double value140() const;
  bool value297() const;
  bool value296() const;
  void setDefaultTextPosition(bool value);
  void setTextPosition(const QvGePoint2d& value);
  void setValue140(double value);
  void setValue297(bool value);
  void setValue296(bool value);
  QvDbObjectPtr heldObject() const;
  void setHeldObject(QvDbObject* object);
  void transformBy(const QvGeTransform3d& matrix);

 protected:
  // The dimension-level part of the copy from a dimension.
  void copyDimensionValues(const QvDbDimension& dimension);
  // From a file the block is revived when it was erased; a deep clone does not share it.
  void readClassDwg(QvDbDwgFiler* filer) override;
  void writeClassDwg(QvDbDwgFiler* filer) const override;
  void readClassDxf(QvDbDxfFiler* filer) override;
  void writeClassDxf(QvDbDxfFiler* filer) const override;
};
using QvDbDimensionObjectContextDataPtr = QvSmartPtr<QvDbDimensionObjectContextData>;

// The definition points a dimension kind keeps per scale, named by the DXF group its subclass
// files them under; each kind files its own (one to three).
class QvDbDimensionKindObjectContextDataImpl : public QvDbDimensionObjectContextDataImpl {
 public:
  // The text position, then every point the kind keeps.
  void transformBy(const QvGeTransform3d& matrix) override;

  int pointCount = 1;  // points 11 .. 13 the kind keeps
  QvGePoint3d point11;
  QvGePoint3d point12;
  QvGePoint3d point13;
};

// What the kinds share: the points' accessors and filing after the dimension's values. Not a
// class of its own in the drawing: each kind below is registered under the dimension data.
class QvDbDimensionKindObjectContextData : public QvDbDimensionObjectContextData {
 public:
  explicit QvDbDimensionKindObjectContextData(QvDbDimensionKindObjectContextDataImpl* impl)
      : QvDbDimensionObjectContextData(impl) {}
  QvDbDimensionKindObjectContextDataImpl* kindDataImpl() const {
    return static_cast<QvDbDimensionKindObjectContextDataImpl*>(impl());
  }
  // From its own class the whole record; from a dimension the kind accepts the dimension's
  // values, then the kind's points; anything else changes nothing.
  void assignFrom(const QvRxObject* other) override;

  QvGePoint3d getPoint11() const;
  void setPoint11(const QvGePoint3d& point);
  QvGePoint3d getPoint12() const;
  void setPoint12(const QvGePoint3d& point);
  QvGePoint3d getPoint13() const;
  void setPoint13(const QvGePoint3d& point);

 protected:
  // The kind's subclass marker (the jogged radial data files the radial one first).
  virtual const char16_t* kindMarker() const = 0;
  // Takes the kind's points from other when the kind accepts it as its dimension.
  virtual bool takeKindPoints(const QvRxObject* other) = 0;

  void readClassDwg(QvDbDwgFiler* filer) override;
  void writeClassDwg(QvDbDwgFiler* filer) const override;
  void readClassDxf(QvDbDxfFiler* filer) override;
  void writeClassDxf(QvDbDxfFiler* filer) const override;
};

#define QV_DIMENSION_KIND_DATA(Class, Parent)                                                       \
  class Class : public Parent {                                                                     \
    QV_RX_DECLARE_MEMBERS(Class)                                                                    \
                                                                                                    \
    explicit Class(QvDbDimensionKindObjectContextDataImpl* impl) : Parent(impl) {}                  \
    static QvRxObject* constructInstance();                                                         \
                                                                                                    \
   protected:                                                                                       \
    const char16_t* kindMarker() const override;                                                    \
    bool takeKindPoints(const QvRxObject* other) override;                                          \
  };                                                                                                \
  using Class##Ptr = QvSmartPtr<Class>;
QV_DIMENSION_KIND_DATA(QvDbAlignedDimensionObjectContextData, QvDbDimensionKindObjectContextData)
QV_DIMENSION_KIND_DATA(QvDbAngularDimensionObjectContextData, QvDbDimensionKindObjectContextData)
QV_DIMENSION_KIND_DATA(QvDbDiametricDimensionObjectContextData, QvDbDimensionKindObjectContextData)
QV_DIMENSION_KIND_DATA(QvDbOrdinateDimensionObjectContextData, QvDbDimensionKindObjectContextData)
QV_DIMENSION_KIND_DATA(QvDbRadialDimensionObjectContextData, QvDbDimensionKindObjectContextData)
QV_DIMENSION_KIND_DATA(QvDbRadialDimensionLargeObjectContextData, QvDbRadialDimensionObjectContextData)
#undef QV_DIMENSION_KIND_DATA
