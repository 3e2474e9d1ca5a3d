// The units formatter every database carries: distances, angles and points as text the way
// the drawing's unit variables ask (LUNITS, LUPREC, AUNITS, AUPREC, DIMZIN, UNITMODE), their
// reading back, angles between the world convention and the drawing's base and direction
// (ANGBASE, ANGDIR), and points between the current UCS and world coordinates. The variables
// are read on every call. The formatter is reached only through QvDbDatabase::unitsFormatter.
#pragma once

#include "kit/ge/point3d.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvResBuf;

class QvDbUnitsFormatter : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbUnitsFormatter)

  virtual QvString formatLinear(double value) const = 0;
  // Code 5 for a text that is no distance.
  virtual double unformatLinear(const QvString& text) const = 0;
  virtual QvString formatAngle(double radians) const = 0;
  // Code 5 for a text that is no angle.
  virtual double unformatAngle(const QvString& text) const = 0;
  // A world angle (counter-clockwise from the x axis) as the user measures it, and back.
  virtual double toUserAngle(double angle) const = 0;
  virtual double fromUserAngle(double angle) const = 0;
  // "x,y,z", each coordinate as formatLinear writes it.
  virtual QvString formatPoint(const QvGePoint3d& point) const = 0;
  // Up to three comma-separated distances; coordinates not given are 0. Code 5 for a bad one
  // or a fourth.
  virtual QvGePoint3d unformatPoint(const QvString& text) const = 0;
  virtual QvGePoint3d ucsToWcs(const QvGePoint3d& point) const = 0;
  virtual QvGePoint3d wcsToUcs(const QvGePoint3d& point) const = 0;
};

class QvDbUnitsFormatterImpl : public QvDbUnitsFormatter {
  QV_RX_DECLARE_MEMBERS(QvDbUnitsFormatterImpl)

  explicit QvDbUnitsFormatterImpl(const QvDbDatabase* database = nullptr) : database_(database) {}
  void setDatabase(const QvDbDatabase* database) { database_ = database; }

  QvString formatLinear(double value) const override;
  double unformatLinear(const QvString& text) const override;
  QvString formatAngle(double radians) const override;
  double unformatAngle(const QvString& text) const override;
  double toUserAngle(double angle) const override;
  double fromUserAngle(double angle) const override;
  QvString formatPoint(const QvGePoint3d& point) const override;
  QvGePoint3d unformatPoint(const QvString& text) const override;
  QvGePoint3d ucsToWcs(const QvGePoint3d& point) const override;
  QvGePoint3d wcsToUcs(const QvGePoint3d& point) const override;

 private:
  const QvDbDatabase* database_;
};

// The default text of a result buffer's value in database's units (integers, "ON"/"OFF",
// reals, points, angles, orientations, texts, colours); empty for other types.
QvString qvFormatResBufValue(QvDbDatabase* database, const QvResBuf& value);
