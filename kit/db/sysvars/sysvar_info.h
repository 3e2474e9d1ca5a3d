// QvSysVarInfo: one system variable of the dictionary, three plain functions that move its
// value between a database and a result buffer. The record holds no name (the dictionary key
// is the name) and no type (the getter picks the buffer's type code).
#pragma once

#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;

// The type codes the variables' values travel under.
enum QvSysVarType : int {
  kQvSysVarInt8 = 280,
  kQvSysVarFlag = 290,
  kQvSysVarId = 330,  // kept as the object's handle
  kQvSysVarReal = 5001,  // dates as julian day plus the fraction of the day
  kQvSysVarPoint2d = 5002,  // kept as the point (x, y, 0)
  kQvSysVarInt16 = 5003,
  kQvSysVarRotation = 5004,  // an angle in radians (the snap angle)
  kQvSysVarText = 5005,
  kQvSysVarAngle = 5008,
  kQvSysVarPoint3d = 5009,
  kQvSysVarInt32 = 5010,
  kQvSysVarColor = 5011,
};

// A new buffer holding the variable's value as the database keeps it; the caller owns it. Some
// getters make a missing standard object (the raster variables, the scale list) on the way.
using QvSysVarGetter = QvResBufPtr (*)(QvDbDatabase* database);
// Sets the variable from the buffer through the database's typed setter (which checks).
using QvSysVarSetter = void (*)(QvDbDatabase* database, const QvResBuf* value);
// Rewrites the buffer in place: direction kQvSysVarOutward from the getter's form to the one
// shown to users, kQvSysVarInward back to the setter's form.
using QvSysVarConverter = void (*)(QvDbDatabase* database, QvResBuf* value, int direction);
inline constexpr int kQvSysVarOutward = 0;
inline constexpr int kQvSysVarInward = 1;

class QvSysVarInfo : public QvRxObject {
 public:
  // A record with the three functions null, holding one reference.
  static QvSmartPtr<QvSysVarInfo> newInstance();

  QvSysVarGetter getter = nullptr;
  QvSysVarSetter setter = nullptr;  // null: read only
  QvSysVarConverter converter = nullptr;  // null: the getter's form is the users' form

  // The record's value in the getter's form: code 5 with no getter. The getter's form as the
  // out buffer (made again) and the result, as callers keeping a buffer take it.
  QvResBufPtr value(QvDbDatabase* database) const;
  QvResBufPtr& value(QvResBufPtr& out, QvDbDatabase* database) const;
  // Sets from a buffer in the setter's form: code 5 for a read-only variable.
  void assign(QvDbDatabase* database, const QvResBuf* value) const;
};
using QvSysVarInfoPtr = QvSmartPtr<QvSysVarInfo>;
