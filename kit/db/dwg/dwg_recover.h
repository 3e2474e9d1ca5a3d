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
  // The root tables (made when they cannot be read) with every record of their classes, each
  // of its table's class and owned by it, and the model and paper space blocks.
  void requireRootObjects();
  void requireBlockTable();
  // The first table of tableClass read from the file (with search), else a new one; reported
  // as made either way.
  QvDbObjectId replacementTable(const char16_t* tableClass, bool search);
  void adoptRecords(QvDbObjectId table, const char16_t* recordClass);
  void checkRecordClasses(QvDbObjectId table, const char16_t* recordClass);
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
  // The stub of a record that could not be read: dropped, or kept as far as it was read.
  void dropObject(QvDbStub* stub);
  std::uint64_t fileLength() const;

  struct Reading {
    QvDbStub* stub;
    bool damaged;
  };
  std::vector<Reading> reading_;  // the records being read, the innermost last
  std::vector<QvDbObjectId> blocks_;  // the block records read
  std::vector<QvDbObjectId> danglingIds_;  // made for handles no record claimed
  bool mapRebuilt_ = false;
  Locator secondLocators_[kLocatorCount] = {};  // the second header's, all 0 until one is read
  struct {
    int total = 0, loaded = 0, loadedWithErrors = 0, invalid = 0;
  } counts_;
};
