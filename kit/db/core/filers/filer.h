// The base of every filer: what kind it is, which database and file version it serves, and the
// controller of the file it belongs to. Persistent classes file their fields through the DWG
// and DXF filer interfaces built on it and ask the filer these questions first.
#pragma once

#include "kit/rx/result_codes.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvAuditInfo;
class QvDbDatabase;
class QvDbDwgFiler;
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

// Version codes that decide how fields are filed, one for each version text a file starts with
// (qvDbFileVersionFromName gives a text's code); a later format has a greater code. The early
// codes of a release are the files its prereleases wrote.
inline constexpr int kQvDwgVersionR2_2 = 8;         // "AC1001"
inline constexpr int kQvDwgVersionR2_5 = 9;         // "AC1002"
inline constexpr int kQvDwgVersionR2_6 = 10;        // "AC1003"
inline constexpr int kQvDwgVersionR9 = 11;          // "AC1004"
inline constexpr int kQvDwgVersionR10Early = 12;    // "AC1005"
inline constexpr int kQvDwgVersionR10 = 13;         // "AC1006"
inline constexpr int kQvDwgVersionR11Early = 14;    // "AC1007"
inline constexpr int kQvDwgVersionR11Late = 15;     // "AC1008"
inline constexpr int kQvDwgVersionR12 = 16;         // "AC1009", R11 and R12
inline constexpr int kQvDwgVersionR13Early = 17;    // "AC1010"
inline constexpr int kQvDwgVersionR13Late = 18;     // "AC1011"
inline constexpr int kQvDwgVersionR13 = 19;         // "AC1012"
inline constexpr int kQvDwgVersionR13c3 = 20;       // "AC1013"
inline constexpr int kQvDwgVersionR14 = 21;         // "AC1014"
inline constexpr int kQvDwgVersionCompact = 22;     // "AC1500", first code of the compact R2000 encodings
inline constexpr int kQvDwgVersionR2000 = 23;       // "AC1015"
inline constexpr int kQvDwgVersionR2004Early = 24;  // written "AC1018"
inline constexpr int kQvDwgVersionR2004 = 25;       // "AC1018"
inline constexpr int kQvDwgVersionR2007Early = 26;  // "AC701a"
inline constexpr int kQvDwgVersionR2007 = 27;       // "AC1021"
inline constexpr int kQvDwgVersionR2010Early = 28;  // no text
inline constexpr int kQvDwgVersionR2010 = 29;       // "AC1024"
inline constexpr int kQvDwgVersionNewest = kQvDwgVersionR2010;
inline constexpr int kQvDwgMaintenanceNewest = 6;

// A version answer: version, its maintenance release stored where the caller asks for it. The
// record filers ask with and without in turn: the release goes into the caller's place or into
// a local, the place picked without a branch.
inline int qvDwgVersionAnswer(int version, int maintenance, int* maintenanceRelease) {
  int unasked = 0;
  int* const into = maintenanceRelease != nullptr ? maintenanceRelease : &unasked;
  *into = maintenance;
  return version;
}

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
  // This filer as a DWG filer (the answer of a cast, without its cost); null for any other.
  virtual const QvDbDwgFiler* dwgFiler() const { return nullptr; }

  // The controller's audit record; null without a controller or audit.
  QvAuditInfo* auditRecord() const;

  // dwgVersion's answer, taken from the filer itself without a virtual call while it holds the
  // answer (holdVersion), else asked of dwgVersion. Objects ask it as they file their fields.
  int filingVersion(int* maintenanceRelease = nullptr) const {
    if (heldVersion_ == 0) return dwgVersion(maintenanceRelease);
    return qvDwgVersionAnswer(heldVersion_, heldMaintenance_, maintenanceRelease);
  }

 protected:
  // The answer filingVersion gives while version is not 0: a filer holds only what its
  // dwgVersion answers and keeps answering until the next holdVersion; version 0 lets
  // filingVersion ask dwgVersion again.
  void holdVersion(int version, int maintenance) {
    heldVersion_ = version;
    heldMaintenance_ = maintenance;
  }

 private:
  int heldVersion_ = 0;
  int heldMaintenance_ = 0;
};
