// The base of every filer: what kind it is, which database and file version it serves, and the
// controller of the file it belongs to. Persistent classes file their fields through the DWG
// and DXF filer interfaces built on it and ask the filer these questions first.
#pragma once

#include "kit/rx/result_codes.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvAuditInfo;
class QvDbDatabase;
class QvDbFilerController;

// The kind of an object reference; 2 marks ownership, 1 a hard reference.
enum QvDbReferenceType : int {
  kQvSoftPointerRef = 0,
  kQvHardPointerRef = 1,
  kQvSoftOwnerRef = 2,
  kQvHardOwnerRef = 3,
};

// What filerKind answers; objects file different fields by kind.
enum QvDbFilerKind : int {
  kQvFileFiler = 0,         // files: DWG and DXF streams
  kQvCopyFiler = 1,         // in-memory copies, object streams, flat and audit filers
  kQvUndoFiler = 2,
  kQvIdXlateFiler = 4,      // id translation, swapping and id removal
  kQvDeepCloneFiler = 6,
  kQvIdFiler = 7,           // reference collection, audit, owner update, purge
  kQvWblockCloneFiler = 9,
};

// Version codes that decide how fields are filed.
inline constexpr int kQvDwgVersionR9 = 11;  // "AC1004"
inline constexpr int kQvDwgVersionR12 = 16;
inline constexpr int kQvDwgVersionR13 = 19;
inline constexpr int kQvDwgVersionR13c3 = 20;
inline constexpr int kQvDwgVersionR14 = 21;
inline constexpr int kQvDwgVersionCompact = 22;  // first code of the compact R2000 encodings
inline constexpr int kQvDwgVersionR2000 = 23;
inline constexpr int kQvDwgVersionR2004 = 25;
inline constexpr int kQvDwgVersionNewest = 29;
inline constexpr int kQvDwgMaintenanceNewest = 6;

class QvDbFiler : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbFiler)

  // The accumulated result; code 4 for a filer that keeps none.
  virtual QvResultCode status() const;
  // Clears it; code 4 for a filer that keeps none.
  virtual void resetStatus();
  virtual int filerKind() const = 0;
  // The controller's database; null without a controller.
  virtual QvDbDatabase* database() const;
  // The controller's version code and maintenance release; without a controller 29 and 6.
  virtual int dwgVersion(int* maintenanceRelease = nullptr) const;
  // Attaches the controller (kept without a reference); code 4 for filers that take none.
  virtual void setController(QvDbFilerController* controller);
  virtual QvDbFilerController* controller() const;

  // The controller's audit record; null without a controller or audit.
  QvAuditInfo* auditRecord() const;
};
