// What an annotative dimension shows differently at one annotation scale: its block, its text
// placement, a few flags and its own values of the fit variables.
#pragma once

#include <cstdint>

#include "kit/db/annotation/annotation_scale_data.h"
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
  // From a file the block is revived when it was erased; a deep clone does not share it.
  void readClassDwg(QvDbDwgFiler* filer) override;
  void writeClassDwg(QvDbDwgFiler* filer) const override;
  void readClassDxf(QvDbDxfFiler* filer) override;
  void writeClassDxf(QvDbDxfFiler* filer) const override;
};
using QvDbDimensionObjectContextDataPtr = QvSmartPtr<QvDbDimensionObjectContextData>;
