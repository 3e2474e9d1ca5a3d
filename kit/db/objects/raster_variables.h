// The drawing-wide display settings of raster images ("ACAD_IMAGE_VARS") and of wipeouts
// ("ACAD_WIPEOUT_VARS"), each at most once per drawing under its name in the named objects
// dictionary.
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"

class QvDbDatabase;

// The image units new raster variables take from the drawing's INSUNITS.
std::int16_t qvImageUnitsFromInsunits(std::int32_t insunits);

class QvDbRasterVariablesImpl : public QvDbObjectImpl {
 public:
  std::int32_t classVersion = 0;
  std::int16_t imageFrame = 1;
  std::int16_t setting71 = 1;
  std::int16_t imageUnits = 0;
};

class QvDbRasterVariables : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbRasterVariables)

  explicit QvDbRasterVariables(QvDbRasterVariablesImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbRasterVariablesImpl* variablesImpl() const { return static_cast<QvDbRasterVariablesImpl*>(impl()); }

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

  // The values as stored, unchecked.
  virtual std::int16_t imageFrame() const;
  virtual void setImageFrame(std::int16_t value);
  virtual std::int16_t imageSetting71() const;
  virtual void setImageSetting71(std::int16_t value);
  virtual std::int16_t imageUnits() const;
  virtual void setImageUnits(std::int16_t value);

  // The image frame as IMAGEFRAME shows it: 0 frames hidden, 1 shown and plotted, 2 shown but
  // not plotted (stored 0, 3, and 1 for any other value).
  std::int16_t imageFrameMode() const;
  // Stores mode 0, 1 or 2 as 0, 1 or 3; any other value throws 145 and stores nothing.
  void assignImageFrameMode(std::int16_t mode);

  // The raster variables of database opened in mode; null without a database. Missing ones are
  // made (image units from INSUNITS) and entered whatever the mode. 63 for an entry of another
  // class.
  static QvSmartPtr<QvDbRasterVariables> openForDrawing(QvDbDatabase* database, QvDbOpenMode mode);
};
using QvDbRasterVariablesPtr = QvSmartPtr<QvDbRasterVariables>;

class QvDbWipeoutVariablesImpl : public QvDbObjectImpl {
 public:
  std::int16_t frameDisplay = 1;
};

class QvDbWipeoutVariables : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbWipeoutVariables)

  explicit QvDbWipeoutVariables(QvDbWipeoutVariablesImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbWipeoutVariablesImpl* variablesImpl() const { return static_cast<QvDbWipeoutVariablesImpl*>(impl()); }

  // Frames show exactly when the stored value is 1.
  bool isFrameShown() const;
  std::int16_t frameDisplay() const;
  void setFrameDisplay(std::int16_t value);

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

  // The wipeout variables of database opened in mode; null without a database. Missing ones
  // are made only for write; a read gives null. 63 for an entry of another class.
  static QvSmartPtr<QvDbWipeoutVariables> openForDrawing(QvDbDatabase* database, QvDbOpenMode mode);
};
using QvDbWipeoutVariablesPtr = QvSmartPtr<QvDbWipeoutVariables>;

// IMAGEFRAME of database: the image frame mode of its raster variables (made when missing).
std::int16_t qvImageFrame(QvDbDatabase* database);
// The stored image frame of the drawing's raster variables, 1 when it has none (none are
// made); 63 for an entry of another class.
std::int16_t qvImageFrameSetting(QvDbDatabase* database);
// Sets IMAGEFRAME (0 to 2, else 145 and nothing stored), making the raster variables when
// missing.
void qvSetImageFrame(QvDbDatabase* database, std::int16_t mode);
