// How one row's value goes to and comes from the filers: the DWG item its kind and codec give,
// the DXF group its kind gives, and the value as the audit prints it.
#pragma once

#include <cstdint>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/rows/field_value.h"
#include "kit/rx/result_codes.h"

class QvDbHostAppServices;

// The form of a row's DWG item, beside its kind:
//   None       the row has no DWG item
//   Plain      the kind's own form (listed at QvFieldType)
//   Default    a real coded against the row's default (plain where the stream codes none)
//   Raw        a raw real or four raw bytes of a 32-bit value
//   Extrusion  a normal in the extrusion form: from version 22 a flag, set for exactly
//              (0, 0, 1), a clear flag followed by the normal; the normal alone before
//   Flag       a byte or 16-bit value filed as a flag (B): set for any value but 0, read as 1
// A reference goes where the filer puts references of its kind (a file: the handle stream).
enum class QvDwgCodec : std::uint8_t { kNone, kPlain, kDefault, kRaw, kExtrusion, kFlag };
inline constexpr QvDwgCodec kQvDwgNone = QvDwgCodec::kNone;
inline constexpr QvDwgCodec kQvDwgPlain = QvDwgCodec::kPlain;
inline constexpr QvDwgCodec kQvDwgDefault = QvDwgCodec::kDefault;
inline constexpr QvDwgCodec kQvDwgRaw = QvDwgCodec::kRaw;
inline constexpr QvDwgCodec kQvDwgExtrusion = QvDwgCodec::kExtrusion;
inline constexpr QvDwgCodec kQvDwgFlag = QvDwgCodec::kFlag;

// How a DXF group is written: always, or left out at the row's default (a text when empty, an
// id when null, a point or vector within the global tolerance of it).
enum class QvDxfWrite : std::uint8_t { kAlways, kUnlessDefault };

// What the codecs need of a row.
struct QvFieldForm {
  QvFieldType type = QvFieldType::kHand;
  QvDbReferenceType reference = kQvHardPointerRef;
  int dxf = 0;
  QvDxfWrite dxfWrite = QvDxfWrite::kAlways;
  int digits = 0;  // the DXF precision of reals (0: the filer's)
  QvDwgCodec dwg = QvDwgCodec::kNone;
  const QvFieldValue* byDefault = nullptr;
  bool flat = false;  // a Point3d in x and y (the R12 form of the flat versions)
};

// Whether the R12 form writes flat records: points in x and y, no normals (up to R9).
bool qvDxfR12WritesFlatPoints(const QvDbDxfFiler* filer);
// A point as a Point3d row writes it: in x and y in the R12 form (r12) of the flat versions.
void qvWriteDxfPoint(QvDbDxfFiler* filer, int group, const QvGePoint3d& point, bool r12);

// A reference of kind, where the filer puts references of that kind.
inline void qvWriteDwgReference(QvDbReferenceType kind, QvDbObjectId id, QvDbDwgFiler* filer) {
  switch (kind) {
    case kQvSoftPointerRef: filer->writeSoftPointer(id); break;
    case kQvHardPointerRef: filer->writeHardPointer(id); break;
    case kQvSoftOwnerRef: filer->writeSoftOwner(id); break;
    case kQvHardOwnerRef: filer->writeHardOwner(id); break;
  }
}
inline QvDbObjectId qvReadDwgReference(QvDbReferenceType kind, QvDbDwgFiler* filer) {
  switch (kind) {
    case kQvSoftPointerRef: return filer->readSoftPointer();
    case kQvSoftOwnerRef: return filer->readSoftOwner();
    case kQvHardOwnerRef: return filer->readHardOwner();
    case kQvHardPointerRef: break;
  }
  return filer->readHardPointer();
}

// The DWG item. A Normal read is audited for the record with id `record` (null: no report).
void qvWriteFieldDwg(const QvFieldForm& form, const QvFieldValue& value, QvDbDwgFiler* filer);
QvFieldValue qvReadFieldDwg(const QvFieldForm& form, QvDbDwgFiler* filer, QvDbObjectId record);

// The DXF group; a Colour row's group stands for its three (62, 420 and 430 raised alike).
void qvWriteFieldDxf(const QvFieldForm& form, const QvFieldValue& value, QvDbDxfFiler* filer);
// Whether the row takes a group of code.
bool qvFieldTakesDxf(const QvFieldForm& form, int code);
// The value of the group whose code nextGroupCode has just answered. A Normal is audited as in
// qvReadFieldDwg.
QvFieldValue qvReadFieldDxf(const QvFieldForm& form, QvDbDxfFiler* filer, QvDbObjectId record);

// The audit's value text: the message `text` with the value.
QvString qvFieldValueText(const QvFieldForm& form, QvResultCode text, const QvFieldValue& value,
                          QvDbHostAppServices* services);

// Passes over the group whose code nextGroupCode has just answered (its value unread), and
// over nothing after it.
void qvSkipDxfGroup(QvDbDxfFiler* filer);
