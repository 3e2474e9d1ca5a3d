/*
 * Moves one row's value between its in-memory QvFieldValue and the DWG and DXF filers, and renders
 * it as audit text. The row's kind picks the branch, and its form refines it: the codec for DWG,
 * the group, precision and default rule for DXF. Writer and reader branches come in pairs, and a
 * DWG item carries no tag, so both sides of a pair must agree on form and width or later items are
 * misread. DXF groups carry codes, so a reader first asks whether the row takes the code, then
 * reads or skips the group. No state is kept between calls except the filer's position.
 */
#include "kit/db/core/rows/field_codecs.h"

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/color_groups.h"
#include "kit/db/core/rows/normal_audit.h"

namespace {

bool optional(const QvFieldForm& form) { return form.dxfWrite == QvDxfWrite::kUnlessDefault; }
int digitsOf(const QvFieldForm& form) { return form.digits != 0 ? form.digits : kQvDxfFilerPrecision; }
const QvFieldValue& defaultOf(const QvFieldForm& form) {
  static const QvFieldValue kNothing;
  return form.byDefault != nullptr ? *form.byDefault : kNothing;
}

// Any codec other than kDefault and kRaw falls to the plain coded double, as in readDwgReal. With
// kDefault both sides must pass the same default, since the stream may hold only a mark that the
// value equals it.
void writeDwgReal(const QvFieldForm& form, double value, QvDbDwgFiler* filer) {
  switch (form.dwg) {
    case QvDwgCodec::kDefault: filer->writeDoubleWithDefault(value, defaultOf(form).real); break;
    case QvDwgCodec::kRaw: filer->writeRawDouble(value); break;
    default: filer->writeDouble(value); break;
  }
}
double readDwgReal(const QvFieldForm& form, QvDbDwgFiler* filer) {
  switch (form.dwg) {
    case QvDwgCodec::kDefault: return filer->readDoubleWithDefault(defaultOf(form).real);
    case QvDwgCodec::kRaw: return filer->readRawDouble();
    default: return filer->readDouble();
  }
}

// Picks the same form as the kNormal case of qvWriteFieldDwg; the result is still unaudited.
QvGeVector3d readDwgNormal(const QvFieldForm& form, QvDbDwgFiler* filer) {
  return form.dwg == QvDwgCodec::kExtrusion ? qvDwgReadExtrusion(filer) : qvDwgReadNormal(filer);
}

// A flag keeps only zero or not zero: 7 is written as a set flag and comes back as 1. Otherwise
// the kind sets the width, one unsigned byte or a signed 16-bit value.
std::int32_t readDwgSmall(const QvFieldForm& form, QvDbDwgFiler* filer) {
  if (form.dwg == QvDwgCodec::kFlag) return filer->readBoolean() ? 1 : 0;
  return form.type == QvFieldType::kUInt8 ? std::int32_t(filer->readUInt8()) : std::int32_t(filer->readInt16());
}

}  // namespace

// The caller decides whether the row has an item in this version; a codec of kNone is not tested
// here and would write the plain form. The switch has no default label, so a new kind needs a case
// here and in qvReadFieldDwg, or it writes nothing and reads as an empty value.
void qvWriteFieldDwg(const QvFieldForm& form, const QvFieldValue& value, QvDbDwgFiler* filer) {
  switch (form.type) {
    case QvFieldType::kBool: filer->writeBoolean(value.integer != 0); break;
    case QvFieldType::kUInt8:
    case QvFieldType::kInt16:
      if (form.dwg == QvDwgCodec::kFlag) {
        filer->writeBoolean(value.integer != 0);
      } else if (form.type == QvFieldType::kUInt8) {
        // The value is held in 32 bits and narrowed here without a range check: 300 would be filed
        // as 44.
        filer->writeUInt8(std::uint8_t(value.integer));
      } else {
        filer->writeInt16(std::int16_t(value.integer));
      }
      break;
    case QvFieldType::kInt32:
      if (form.dwg == QvDwgCodec::kRaw) {
        filer->writeRawInt32(value.integer);
      } else {
        filer->writeInt32(value.integer);
      }
      break;
    case QvFieldType::kReal:
    case QvFieldType::kAngle: writeDwgReal(form, value.real, filer); break;
    case QvFieldType::kText: filer->writeString(value.text); break;
    case QvFieldType::kId: qvWriteDwgReference(form.reference, value.id, filer); break;
    // Both point kinds share the three-coordinate slot of the value; a 2d kind files x and y and
    // drops z.
    case QvFieldType::kPoint2d: filer->writePoint2d(QvGePoint2d(value.point.x, value.point.y)); break;
    case QvFieldType::kPoint3d: filer->writePoint3d(value.point); break;
    case QvFieldType::kVector2d: filer->writeVector2d(QvGeVector2d(value.vector.x, value.vector.y)); break;
    case QvFieldType::kVector3d: filer->writeVector3d(value.vector); break;
    case QvFieldType::kNormal:
      if (form.dwg == QvDwgCodec::kExtrusion) {
        qvDwgWriteExtrusion(filer, value.vector);
      } else {
        qvDwgWriteNormal(filer, value.vector);
      }
      break;
    case QvFieldType::kThickness: qvDwgWriteThickness(filer, value.real); break;
    case QvFieldType::kColour: value.color.writeDwg(filer); break;
    case QvFieldType::kHand: break;
  }
}

QvFieldValue qvReadFieldDwg(const QvFieldForm& form, QvDbDwgFiler* filer, QvDbObjectId record) {
  switch (form.type) {
    case QvFieldType::kBool: return QvFieldValue::of(std::int32_t(filer->readBoolean()));
    case QvFieldType::kUInt8:
    case QvFieldType::kInt16: return QvFieldValue::of(readDwgSmall(form, filer));
    case QvFieldType::kInt32:
      return QvFieldValue::of(form.dwg == QvDwgCodec::kRaw ? filer->readRawInt32() : filer->readInt32());
    case QvFieldType::kReal:
    case QvFieldType::kAngle: return QvFieldValue::of(readDwgReal(form, filer));
    case QvFieldType::kText: return QvFieldValue::of(filer->readString());
    case QvFieldType::kId: return QvFieldValue::of(qvReadDwgReference(form.reference, filer));
    case QvFieldType::kPoint2d: return qvFieldValueOf(filer->readPoint2d());
    case QvFieldType::kPoint3d: return QvFieldValue::of(filer->readPoint3d());
    case QvFieldType::kVector2d: return qvFieldValueOf(filer->readVector2d());
    case QvFieldType::kVector3d: return QvFieldValue::of(filer->readVector3d());
    case QvFieldType::kNormal:
      // The row receives the vector the audit answers, not necessarily the one in the stream.
      return QvFieldValue::of(qvAuditNormalVector(readDwgNormal(form, filer), filer->auditRecord(), record));
    case QvFieldType::kThickness: return QvFieldValue::of(qvDwgReadThickness(filer));
    case QvFieldType::kColour: {
      QvCmColor color;
      color.readDwg(filer);
      return QvFieldValue::of(color);
    }
    case QvFieldType::kHand: break;
  }
  return {};
}

void qvWriteFieldDxf(const QvFieldForm& form, const QvFieldValue& value, QvDbDxfFiler* filer) {
  const int code = form.dxf;
  const bool leftOut = optional(form);
  const QvFieldValue& byDefault = defaultOf(form);
  // True when the group must be written whatever its value. For a row left out at its default, a
  // value equal to the default is skipped unless the filer asks for default values; a kAlways row
  // never consults its default.
  const bool anyway = !leftOut || filer->writesDefaultValues();
  switch (form.type) {
    case QvFieldType::kBool:
      if (leftOut) {
        filer->writeBoolOpt(code, value.integer != 0, byDefault.integer != 0);
      } else {
        filer->writeBool(code, value.integer != 0);
      }
      break;
    case QvFieldType::kUInt8:
    case QvFieldType::kInt16:
      if (leftOut) {
        filer->writeInt16Opt(code, value.integer, byDefault.integer);
      } else {
        // DXF has no byte form here, so a byte value goes out as a 16-bit group and qvReadFieldDxf
        // reads it back as one.
        filer->writeInt16(code, std::int16_t(value.integer));
      }
      break;
    case QvFieldType::kInt32:
      if (leftOut) {
        filer->writeInt32Opt(code, value.integer, byDefault.integer);
      } else {
        filer->writeInt32(code, value.integer);
      }
      break;
    case QvFieldType::kReal:
    case QvFieldType::kThickness:
      // Reals are compared exactly, so a value even slightly off the default is written.
      if (anyway || value.real != byDefault.real) filer->writeDouble(code, value.real, digitsOf(form));
      break;
    case QvFieldType::kAngle:
      if (anyway || value.real != byDefault.real) filer->writeAngle(code, value.real, digitsOf(form));
      break;
    case QvFieldType::kText:
      if (leftOut) {
        // The optional text and id calls are given no default, so a byDefault set on such a row
        // has no effect on what is left out here.
        filer->writeStringOpt(code, value.text);
      } else {
        filer->writeString(code, value.text);
      }
      break;
    case QvFieldType::kId:
      if (leftOut) {
        filer->writeObjectIdOpt(code, value.id);
      } else {
        filer->writeObjectId(code, value.id);
      }
      break;
    case QvFieldType::kPoint2d: {
      const QvGePoint2d point(value.point.x, value.point.y);
      const QvGePoint2d other(byDefault.point.x, byDefault.point.y);
      if (anyway || point != other) filer->writePoint2d(code, point, digitsOf(form));
      break;
    }
    case QvFieldType::kPoint3d:
      // The test uses the whole point, before flattening: with default (0, 0, 0), a point (0, 0,
      // 5) is still written in the flat form, as 0, 0.
      if (!anyway && value.point == byDefault.point) break;
      if (form.flat) {
        filer->writePoint2d(code, QvGePoint2d(value.point.x, value.point.y), digitsOf(form));
      } else {
        filer->writePoint3d(code, value.point, digitsOf(form));
      }
      break;
    case QvFieldType::kVector2d: {
      const QvGeVector2d vector(value.vector.x, value.vector.y);
      const QvGeVector2d other(byDefault.vector.x, byDefault.vector.y);
      if (anyway || vector != other) filer->writeVector2d(code, vector, digitsOf(form));
      break;
    }
    case QvFieldType::kVector3d:
    case QvFieldType::kNormal:
      // A normal goes out as an ordinary vector group; the extrusion codec matters to DWG only.
      if (anyway || value.vector != byDefault.vector) filer->writeVector3d(code, value.vector, digitsOf(form));
      break;
    case QvFieldType::kColour:
      // The colour writes its own groups, so it gets the shift of the row's group from the
      // standard colour groups rather than a code.
      if (anyway || !(value.color == byDefault.color)) value.color.writeDxf(filer, qvColorGroupOffset(code));
      break;
    case QvFieldType::kHand: break;
  }
}

// Looks at the version alone; callers test separately that the R12 form is being written.
bool qvDxfR12WritesFlatPoints(const QvDbDxfFiler* filer) { return filer->dwgVersion() <= kQvDwgVersionR9; }

void qvWriteDxfPoint(QvDbDxfFiler* filer, int group, const QvGePoint3d& point, bool r12) {
  if (r12 && qvDxfR12WritesFlatPoints(filer)) {
    filer->writePoint2d(group, QvGePoint2d(point.x, point.y));
  } else {
    filer->writePoint3d(group, point);
  }
}

bool qvFieldTakesDxf(const QvFieldForm& form, int code) {
  // A group of 0 means the row has none. Without this test such a row would claim code 0, which in
  // DXF starts the next record. Hand rows are refused because their own code decides what they
  // take.
  if (form.type == QvFieldType::kHand || form.dxf == 0) return false;
  if (form.type != QvFieldType::kColour) return code == form.dxf;
  return qvIsColorGroup(form.dxf, code);
}

// Expects the filer to stand on a group whose code has been read and whose value has not, and that
// qvFieldTakesDxf accepted the code. Small integers are not narrowed to the row's kind here.
QvFieldValue qvReadFieldDxf(const QvFieldForm& form, QvDbDxfFiler* filer, QvDbObjectId record) {
  switch (form.type) {
    case QvFieldType::kBool: return QvFieldValue::of(std::int32_t(filer->readBool()));
    case QvFieldType::kUInt8:
    case QvFieldType::kInt16: return QvFieldValue::of(std::int32_t(filer->readInt16()));
    case QvFieldType::kInt32: return QvFieldValue::of(filer->readInt32());
    case QvFieldType::kReal:
    case QvFieldType::kThickness: return QvFieldValue::of(filer->readDouble());
    case QvFieldType::kAngle: return QvFieldValue::of(filer->readAngle());
    case QvFieldType::kText: return QvFieldValue::of(filer->readStringValue());
    case QvFieldType::kId: return QvFieldValue::of(filer->readObjectId());
    case QvFieldType::kPoint2d: return qvFieldValueOf(filer->readPoint2d());
    case QvFieldType::kPoint3d: return QvFieldValue::of(filer->readPoint3d());
    case QvFieldType::kVector2d: return qvFieldValueOf(filer->readVector2d());
    case QvFieldType::kVector3d: return QvFieldValue::of(filer->readVector3d());
    case QvFieldType::kNormal:
      return QvFieldValue::of(qvAuditNormalVector(filer->readVector3d(), filer->auditRecord(), record));
    case QvFieldType::kColour: {
      // The colour reads group codes itself, so the group already opened is put back first;
      // otherwise its first group would be lost. The shift comes from the row's group, not the
      // code met, which may be any of the colour's three.
      filer->pushBackItem();
      QvCmColor color;
      color.readDxf(filer, qvColorGroupOffset(form.dxf));
      return QvFieldValue::of(color);
    }
    case QvFieldType::kHand: break;
  }
  return {};
}

// The arguments handed to the message must suit its placeholders: three numbers for either point
// kind, two for a 2d vector, three for a 3d vector or normal. Flags, integers and hand rows fall
// to the default case and print the integer.
QvString qvFieldValueText(const QvFieldForm& form, QvResultCode text, const QvFieldValue& value,
                          QvDbHostAppServices* services) {
  switch (form.type) {
    case QvFieldType::kId: return qvAuditMessage(services, text, qvAuditIdText(value.id));
    case QvFieldType::kText: return qvAuditMessage(services, text, value.text);
    case QvFieldType::kReal:
    case QvFieldType::kAngle:
    case QvFieldType::kThickness: return qvAuditMessage(services, text, value.real);
    case QvFieldType::kPoint2d:
    case QvFieldType::kPoint3d: return qvAuditMessage(services, text, value.point.x, value.point.y, value.point.z);
    case QvFieldType::kVector2d: return qvAuditMessage(services, text, value.vector.x, value.vector.y);
    case QvFieldType::kVector3d:
    case QvFieldType::kNormal: return qvAuditMessage(services, text, value.vector.x, value.vector.y, value.vector.z);
    case QvFieldType::kColour: return qvAuditMessage(services, text, value.color.displayText());
    default: return qvAuditMessage(services, text, int(value.integer));
  }
}

// Putting the code back lets readResBuf take code and value together as one group; its result is
// dropped.
void qvSkipDxfGroup(QvDbDxfFiler* filer) {
  filer->pushBackItem();
  filer->readResBuf();
}
