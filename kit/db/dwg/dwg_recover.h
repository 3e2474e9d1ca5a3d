// The recovering reader of damaged R13-R2000 DWG files. It reads what the normal loader reads,
// but checks every structure as it meets it and reports what it finds to the read's audit
// record instead of giving up: a section whose address is lost is searched for by its
// sentinel, a damaged object map is rebuilt from the object records, a wrong check value is
// reported and the data used, and an object whose record cannot be read is dropped (or kept as
// far as it was read); a root table that cannot be read is made again and takes the records of
// its class, and a lost model or paper space block is made again. It gives up, with 170
// "Recovery failed", only for an empty file, a map that cannot be rebuilt, or a root table or
// space block that cannot be made; the summary lines then still go to the audit record.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/dwg/dwg_file_loader.h"
#include "kit/db/dwg/dwg_recover_base.h"

class QvDwgRecover : public QvDwgFileLoader, public QvDbRecover {
 public:
  // Records lie at least this far after the classes section's end sentinel.
  static constexpr std::uint64_t kObjectsAfterClassesEnd = kQvDwgSentinelSize + 512;

  // Takes the read's audit record (20 without one) and binds the database; the file is read
  // by finishHook.
  void attachDatabase(QvDbDatabase* database, QvDbHostAppProgressMeter* meter) override;
  // The whole recovering read: file structure, objects, then the summary.
  void finishHook() override;
  bool isReady() const override { return false; }
  void reportSummary() override;

 protected:
  void loadSections() override {}
  void readObjectAt(QvDbStub* stub, std::uint64_t offset) override;
  void checkValueMismatch(QvDwgCheckedPart part) override;
  void fileHeaderRead() override;
  // The object map's address when it lies inside the file, else the file's end.
  std::uint64_t objectAreaEnd() const override;
  // Once the object map is rebuilt, a reference to a handle below the handle seed that no
  // record claimed gets an id of its own (a dangling id), erased when the read ends.
  QvDbObjectId idOfUnclaimedHandle(QvDbHandle handle) override;

 private:
  void recoverFileStructure();
  void recoverFileHeader();
  // The ObjFreeSpace record and the second header (dwg_recover_second_header.cpp).
  std::uint64_t recoverFreeSpace();
  void recoverSecondHeader(std::uint64_t afterFreeSpace);
  void readSecondHeaderAt(std::uint64_t address);
  void recoverClasses();
  void recoverObjectMap();
  void rebuildObjectMap();
  std::uint64_t scanStart();
  bool recordsStartAt(std::uint64_t at);
  void scanRecord(std::uint64_t& at, std::uint64_t end, QvArray<std::uint8_t>& bytes);
  void recoverHeaderVariables();
  void checkHandseed();
  void recoverTemplate();
  // Makes sure the locator record's section can be read: its address inside the file, else
  // the second header's, else the place of sentinel; reports and gives 170 when none is there.
  void locateSection(int record, QvResultCode name, const std::uint8_t* sentinel);
  void loadEveryObject();
  // The root tables of the kinds firstKind to lastKind (in the order the header lists them:
  // blocks, layers, text styles, linetypes, views, UCSs, viewports, applications, dimension
  // styles, VX): a table the header names that does not open gives way to the table of its
  // class read from the file, else to a new one (reported as made); 170 when none can be had.
  // Each kind then knows its records: those the table read from the file lists or owns, or for
  // a table made again every record of its record class.
  void recoverRootTables(int firstKind, int lastKind);
  // A new object of className under id, or under a new handle when id is null or still holds
  // an object; reported as made. The id.
  QvDbObjectId createRootObject(QvDbObjectId id, const char16_t* className);
  // The ids of the records read from the file whose class is exactly className, in file order.
  void collectEntriesOfClass(const char16_t* className, std::vector<QvDbObjectId>& ids);
  // A record of kind that is a table record of another class gives way to a new record of the
  // kind's class and the same name, under the same id (reported); with loadPending the objects
  // still waiting in the file are read afterwards.
  void checkRecordClasses(int kind, bool loadPending);
  // The records of kind's class read from the file that its table does not list join it.
  void adoptRecords(int kind);
  void requireBlockTable();
  void requireSpaceBlocks();
  void rejoinEntities(QvDbObjectId block, bool orphans);
  // Paper-space blocks besides the database's own that lost their layouts get new ones.
  void layoutFurtherPaperSpaces();
  // The standard records and dictionaries the file lost (the application "ACAD", the
  // linetypes "ByBlock", "ByLayer" and "Continuous", the layer "0", the standard dictionaries
  // of the named objects dictionary, the multiline style and, for R2000, the plot style
  // "Normal"): each reported as made and made.
  void requireStandardRecords();
  void requireStandardDictionaryEntries();
  // The dangling ids that lead to no object are marked erased.
  void eraseDanglingIds();
  // The stub of a record that could not be read (reason: the read's error): dropped, or kept
  // as far as it was read; the finding tells the reason.
  void dropObject(QvDbStub* stub, const QvString& reason);
  std::uint64_t fileLength() const;

  struct Reading {
    QvDbStub* stub;
    bool damaged;
  };
  std::vector<Reading> reading_;  // the records being read, the innermost last
  std::vector<QvDbObjectId> blocks_;  // the block records read
  std::vector<QvDbObjectId> danglingIds_;  // made for handles no record claimed
  static constexpr int kTableKinds = 10;
  struct TableKind {
    bool made = false;  // the table was made again: no table of its class was read
    std::vector<QvDbObjectId> recordIds;
  };
  TableKind tableKinds_[kTableKinds] = {};
  bool mapRebuilt_ = false;
  Locator secondLocators_[kLocatorCount] = {};  // the second header's, all 0 until one is read
  struct {
    int total = 0, loaded = 0, loadedWithErrors = 0, invalid = 0;
  } counts_;
};
