// The writer of R13 to R2000 DWG files (version codes 19, 21, 23), the layout the loader
// reads (dwg_file_loader.h): file header with its locator records, auxiliary header (not for
// R13), an empty preview section, header variables with the kit's name stamp, classes,
// object records, object map, the free-space record, the second header and the template.
//
// Each object record goes out in handle order; the handle-to-offset map collected on the way
// becomes the object map, in pieces of at most 2,032 bytes of entries. Every check value is
// computed by a CRC-16 stream over the output.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/dwg/dwg_class_answers.h"
#include "kit/db/dwg/dwg_class_map.h"
#include "kit/db/dwg/dwg_file_controller.h"
#include "kit/db/dwg/dwg_file_stream.h"
#include "kit/db/dwg/stream_with_crc.h"

class QvDbObject;
class QvDwgFileSplitStream;
class QvDwgR21FileSplitStream;

// Where an object record went in the stream written to.
struct QvDwgRecordOffset {
  QvDbHandle handle;
  std::uint64_t offset;
};

// Puts offsets in ascending handle order, a handle given more than once keeping its last
// offset: what a map from handle to offset filled in the same order holds. The records go out
// in handle order, so offsets usually are in it already and stay as they are.
void qvOrderRecordOffsets(std::vector<QvDwgRecordOffset>& offsets);

class QvDwgFileWriter : public QvDwgFileController {
 public:
  // Entries of one object map piece hold at most this many bytes.
  static constexpr std::uint32_t kMaxMapEntries = 2032;
  // The largest object record written (9 "Out of memory" above it).
  static constexpr std::uint32_t kMaxRecordSize = 0x3FFFFFFF;
  // The most bytes a record's head takes: two 15-bit steps of its size, from 2010 on the bits
  // of its handle part too (a modular char of at most 10 bytes).
  static constexpr std::uint32_t kMaxRecordHead = 4 + 10;
  // A record of at most this many bytes goes out gathered behind its head (putRecord).
  static constexpr std::uint32_t kJoinedRecordLength = 1024;

  // A writer for version (19, 21 or 23; 42 otherwise) with its maintenance release (0, 9, 6).
  explicit QvDwgFileWriter(int version);

  // Writes database to the writer's stream. An object still open for write gives 91; an
  // object of a built-in class that is not built yet gives code 3 naming the class; the
  // stream then holds a partial file. More classes to list than a file numbers give 852
  // before anything is written.
  virtual void writeDatabase(QvDbDatabase* database);

  QvDbDatabase* database() const override { return database_; }
  // Final here, so that the writer's own per-record steps ask it without a virtual call.
  int dwgVersion(int* maintenanceRelease = nullptr) const final {
    return QvDwgFileController::dwgVersion(maintenanceRelease);
  }
  // The objects go out in handle order, not by the references that lead to them.
  bool gathersNotedReferences() const override { return false; }
  QvCodePageId drawingCodePage() const override;
  int classNumberOf(const QvRxClass* cls) const override;
  // Looked up at the first question of a write and kept for the rest of it.
  QvDbObjectId paperSpaceId() override;

 protected:
  class SaveMeter;
  // A writer of any version the derived writer handles.
  struct AnyVersion {};
  QvDwgFileWriter(int version, int maintenance, AnyVersion);

  // The stream the steps write to (the file, or a section of it).
  void writeTo(QvStreamBuf* stream);
  void beginDatabase(QvDbDatabase* database) { database_ = database; }
  std::size_t objectCount() const { return objects_.size(); }

  // The steps, each writing at the position of the stream written to.
  void collectObjects();
  // Raises 63 naming the class of a table the header names that is missing from the objects
  // written or is an object of another kind.
  void checkRootTables() const;
  void writeAuxiliaryHeader();
  void writePreview();
  void writeHeaderVariables();
  void writeClasses();
  // The object records under the host's progress meter.
  void writeObjectRecords();
  void writeObjectMap();
  void writeFreeSpaceRecord();
  void writeTemplate();

 private:
  // An object collected, held open for read from the collecting until its record is written,
  // with the entry of its class among collectedRecords_.
  struct ObjectToWrite {
    QvDbObjectId id;
    QvDbHandle handle;
    QvDbObjectPtr object;
    std::uint32_t entry;
  };
  // What a record takes from the class it is saved as: its type number and whether it
  // carries an entity's graphics.
  struct RecordClass {
    int typeNumber;
    bool entity;
  };

  void writeObjects(SaveMeter& meter);
  // The stream of the header variables or the classes: plain bound to data, or from 2007 on
  // wide bound to the three buffers with its size field reserved.
  QvDwgFileSplitStream& beginSectionStream(QvDwgFileSplitStream& plain, QvDwgR21FileSplitStream& wide,
                                           QvArray<std::uint8_t>& data, QvArray<std::uint8_t>& handles,
                                           QvArray<std::uint8_t>& texts);
  void collectFileClasses();
  // What collecting asks of a class: whether it is built, whether it has a built-in number and
  // whether this version writes it as a file class (worked out once a class), and the entry of
  // the class among collectedRecords_.
  struct CollectedClass {
    bool built;
    bool numbered;
    bool fileClass;
    std::uint32_t entry;
  };
  CollectedClass collectedClassOf(QvRxClass* cls);
  void writeFileHeader();
  // The record of item, written with bits (a split stream of the version's kind, which the
  // record binds to its arrays with the file's facts); the object is let go when it is written.
  // The texts its fields cut are noted in cuts (emptied first) and warned of.
  void writeObjectRecord(ObjectToWrite& item, QvDwgFileSplitStream& bits, const QvDwgFileFacts& facts,
                         std::vector<QvDwgCutText>& cuts);
  // The record's head (its size, and handleBits when given), its data and the check value of
  // both to the file. A record of up to kJoinedRecordLength bytes is gathered behind its head,
  // so that one fold and one write take it whole; a longer one goes out from where it is, its
  // check value written behind it.
  void putRecord(std::span<const std::uint8_t> data, std::optional<std::uint64_t> handleBits);
  // The record class of saveAs, worked out once a class for the classes collected.
  RecordClass recordClassOf(const QvRxClass* saveAs);
  // A class collected and its record class: none until a record of the class is written, and
  // none again when the file classes are collected anew; entered once an object of the class
  // entered the drawing's classes in this collecting (a class with no built-in number needs no
  // entering again).
  struct CollectedRecord {
    QvRxClass* cls;
    std::optional<RecordClass> record;
    bool entered = false;
  };
  // The record class of entry's class, kept in the entry at the class's first record.
  RecordClass recordClassOfCollected(CollectedRecord& entry);
  // One stretch of the object map: its size, the size bytes of entries and the check value.
  void writeMapPiece(const std::uint8_t* entries, std::uint32_t size);
  void writeSecondHeader();
  // Writes data framed by the start and end sentinels, its size and check value; returns the
  // locator (address and bytes from start to end sentinel).
  Locator writeFramed(const std::uint8_t* start, const std::uint8_t* end,
                      const QvArray<std::uint8_t>& data, std::uint32_t sizeAdd, bool trailer);
  // The number of present locator records.
  std::uint32_t presentCount() const;
  QvArray<std::uint8_t> secondHeaderData(std::uint32_t address, const Locator& templ);
  // The facts the record streams are bound with (the controller's), with the database written.
  QvDwgFileFacts facts();

  QvDbDatabase* database_ = nullptr;
  QvSmartPtr<QvStreamWithCrc> out_;
  QvDbDwgClassMap classMap_;
  QvDwgFileClasses fileClasses_;
  std::vector<ObjectToWrite> objects_;
  // Where each record went, in the order written.
  std::vector<QvDwgRecordOffset> offsets_;
  // The arrays the object records are written into, kept from one record to the next.
  QvArray<std::uint8_t> recordData_;
  QvArray<std::uint8_t> recordHandles_;
  QvArray<std::uint8_t> recordTexts_;
  // The head of the record being written, and a short record gathered behind it with room for
  // its check value (putRecord).
  std::array<std::uint8_t, kMaxRecordHead + kJoinedRecordLength + 2> joinedRecord_;
  QvDwgClassAnswers<CollectedClass> collected_;
  // The record class of each class asked for; an answer of collectedRecords_ below copies one
  // of these, so collectFileClasses empties both together when the file's classes change.
  QvDwgClassAnswers<RecordClass> recordClasses_;
  // Each collected class, at the entry its collected answer gives.
  std::vector<CollectedRecord> collectedRecords_;
  std::optional<QvDbObjectId> paperSpace_;
  std::uint32_t objectsStart_ = 0;
  // The check value of the last framed section.
  std::uint16_t lastCheck_ = 0;
  bool present_[kLocatorCount] = {};
};

// The maintenance release written with a version: 9 for R14 (21), 6 for R2000 (23), else 0.
int qvDwgMaintenanceForVersion(int version);
