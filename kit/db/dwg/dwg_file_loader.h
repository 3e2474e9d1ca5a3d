// The loader of R13 to R2000 DWG files (version codes 17 to 23). Attached to its database it
// reads the file header (with its check value), the object map (leaving a resolver in the stub
// of every object), the classes section (registering the file's classes) and the header
// variables section (with its check value); the objects load on demand or in finishHook.
//
// Every size and address read from the file is checked before use: a section outside the
// file, an object map piece larger than 2,040 bytes or outside its section, an object offset
// outside the object area, handles that do not grow, an object record longer than the bytes
// left, a map entry whose object carries another handle (every entry's object is looked at
// when the map is read) all give 169 "Dwg file needs recovery"; a wrong check value 81.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>
#include <optional>

#include "kit/db/dwg/dwg_class_map.h"
#include "kit/db/dwg/dwg_file_stream.h"
#include "kit/db/dwg/dwg_in_controller.h"
#include "kit/db/dwg/dwg_record_streams.h"
#include "kit/db/dwg/stream_with_crc.h"
#include "kit/rx/shared_array.h"

class QvDwgFileSplitStream;
class QvDwgPagedStream;
class QvProxyClass;

// The parts of a file whose check values the loader tests.
enum QvDwgCheckedPart { kQvDwgFileHeaderPart, kQvDwgHeaderPart, kQvDwgClassesPart, kQvDwgObjectPart };

class QvDwgFileLoader : public QvDwgInController {
 public:
  // Object map pieces hold at most this many bytes (size field and entries).
  static constexpr std::uint32_t kMaxMapPiece = 2040;
  // Bytes of an object's data read to find the handle it carries: type, bit size and handle
  // take at most 2 + 4 + 9.
  static constexpr std::uint32_t kObjectHeadBytes = 16;

  void attachDatabase(QvDbDatabase* database, QvDbHostAppProgressMeter* meter) override;
  void finishHook() override;
  // Final here, so that the loader's own per-record steps ask them without a virtual call.
  int dwgVersion(int* maintenanceRelease = nullptr) const final {
    return QvDwgFileController::dwgVersion(maintenanceRelease);
  }
  QvDbDatabase* database() const final { return QvDbFilerController::database(); }
  QvCodePageId drawingCodePage() const final;
  const QvRxClass* classByNumber(int number) const override;

  // The steps of attachDatabase, in order.
  void readFileHeader();
  // Reads the object map into the id table and keeps its entries for checkObjectHandles.
  void readObjectMap();
  // Every object the map names must carry the map's handle (169 otherwise); reads from the
  // stream objects are read from, then forgets the entries.
  void checkObjectHandles();
  void loadClasses();
  void loadHeaderVariables();
  // The template's measurement value (its last two bytes), when the template is present.
  void readTemplate();

 protected:
  void readObjectAt(QvDbStub* stub, std::uint64_t offset) override;
  // A check value that does not match, of part: 81 here.
  virtual void checkValueMismatch(QvDwgCheckedPart part);
  // Called when the file header's locator records are read, before its check value.
  virtual void fileHeaderRead() {}
  // What a record's data (R13-R2000) begin with: the type, the handle it carries, the class
  // of the type (169 when none).
  struct RecordHead {
    int type;
    QvDbHandle handle;
    const QvRxClass* cls;
  };
  RecordHead recordHead(const QvArray<std::uint8_t>& bytes);
  // The stream the file is read through, with its running check value.
  QvStreamWithCrc& checkedFile() const { return *crc_; }
  // Seeks to address + skip, checked against the file (169).
  void seekChecked(std::uint64_t address, std::uint64_t skip = 0) const;
  // The object map's entries (handle, offset) read so far, until checkObjectHandles.
  std::vector<std::pair<QvDbHandle, std::uint64_t>> mapEntries_;
  // Reads the sections: file header, object map, classes, header variables, and the preview
  // when the database wants it.
  virtual void loadSections();
  void readPreviewIfWanted();
  // What a read does once every object is in: the arrowhead names of R13-R14 files, the
  // header's round-trip records, the summary information of R2000 and older files.
  void finishRead();
  // The stream the steps read from (the file, or a section of it).
  void readFrom(QvStreamBuf* stream);
  // Object offsets lie below this: the object map's address in R13-R2000 files.
  virtual std::uint64_t objectAreaEnd() const { return locators[kObjectMap].address; }
  // The facts the loader's streams are bound with (the controller's), with the database the
  // loader is attached to, which stays while a stream is bound and which the streams answer
  // themselves too. No loader answers another database than the one it is attached to.
  QvDwgFileFacts facts();

 private:
  QvStreamBuf& file() const { return *stream(); }
  // Checks that count bytes can be read at the stream's position (169 otherwise).
  void requireBytes(std::uint64_t count) const;
  // The bytes the stream holds from its position on (169 when the position lies past them).
  std::uint64_t bytesLeft() const;
  // A locator's section lies inside the file (169 otherwise); false for an absent section.
  bool sectionPresent(int record) const;
  // Reads a framed section's size and data (after its start sentinel) into bytes, checked
  // against the section's locator; with a check value, also the stored value (81 on mismatch).
  void readFramedData(int record, QvArray<std::uint8_t>& bytes, bool checked);
  // The sizes an object record begins with: the modular short size of its data and, from
  // version 28, its handle bits as a modular char.
  struct RecordSize {
    std::uint64_t bytes;
    std::uint64_t handleBits;
    // Where a checked read left the sizes' bytes out of the running check value: their place
    // in a loaded part of a section that keeps its pages (else nullptr), and their count.
    const std::uint8_t* unfolded = nullptr;
    std::uint32_t unfoldedCount = 0;
  };
  // What readObjectSize does with the sizes' bytes and the running check value: nothing; start
  // the value with them; or, where they stand in place in a section that keeps its pages,
  // leave them to the caller (who folds them with the data behind them in one go), else start
  // the value with them.
  enum class SizeCheck { none, folded, leftInPlace };
  // Reads the sizes of the record at offset, checked to fit the file with its check value
  // (169), the running check value treated as check says. The stream then stands at the
  // record's data.
  RecordSize readObjectSize(std::uint64_t offset, SizeCheck check);
  struct RecordBuffers;
  // The record of one object: sizes, data, check value; returns the handle bits. The data are
  // read in place where one loaded part of a section that keeps its pages holds the record, or
  // the section holds its parts side by side, else copied into record.bytes.
  std::uint64_t readObjectRecord(std::uint64_t offset, RecordBuffers& record);
  // The next count bytes of paged_ read in place where one loaded part holds them all, or the
  // section holds its parts side by side (they stay there while the section keeps its pages);
  // null otherwise, the stream left where it stands.
  const std::uint8_t* inPlaceRecord(std::uint32_t count);
  // Count bytes of the stream read into out; a paged section's straight out of its pages (no
  // byte written twice). The running check value is left alone.
  void readRecordBytes(std::uint8_t* out, std::uint32_t count);
  // Reads a stored check value and compares the running one.
  void readCheckValue(QvDwgCheckedPart part);
  // The object a map entry names must carry the entry's handle (169 otherwise); head holds
  // the bytes of its data read, which are read with the file's facts.
  void checkObjectHandle(QvDbHandle handle, std::uint64_t offset, QvArray<std::uint8_t>& head,
                         QvDwgRecordStreams& streams, const QvDwgFileFacts& recordFacts);
  // The bytes of the record read at one nesting depth of object loading and the stream they
  // are read through: the record's data (size bytes at data) in bytes or in the section's page.
  struct RecordBuffers {
    QvArray<std::uint8_t> bytes;
    QvDwgRecordStreams streams;
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
  };
  // The object of the record read into record; handleBits bounds the data part of 2010 records.
  // An object whose reader answers 1 ("Make me proxy") gives its place to a proxy of its kind
  // ("AcDbProxyEntity" for entities, "AcDbProxyObject" otherwise) standing for its class, which
  // reads the record anew; one whose reader answers another code is kept as far as it was read
  // and the host services are told the code for it (warnCodeForObject).
  void makeObject(QvDbStub* stub, RecordBuffers& record, std::uint64_t handleBits);
  // Opens record's streams at the record's start and reads its head: the stream, the record's
  // type number and the handle it carries.
  struct OpenedRecord {
    QvDwgFileSplitStream* in;
    int type;
    QvDbHandle handle;
  };
  OpenedRecord openRecord(RecordBuffers& record, std::uint64_t handleBits);
  // Reads the record's parts after its head into open (made and open for write in its stub):
  // extended data, graphics for an entity, the fields. The fields reader's answer.
  QvResultCode readRecordInto(QvDbObject& open, QvDwgFileSplitStream& in, bool entity, int version);
  // The proxy that takes first's place in its stub for a record whose class cls cannot read it,
  // open for write, having read the record anew (stub's handle its current one).
  QvDbObjectPtr proxyInPlaceOf(QvDbObjectPtr first, const QvRxClass& cls, bool entity, RecordBuffers& record,
                               std::uint64_t handleBits);
  // The class of an object's type number, looking up only its own file class (169 when none).
  const QvRxClass* classOfType(std::int16_t number) const;
  // What makeObject asks of the class of each record: the class as a file's proxy class (null
  // when it is none) and whether it holds entities.
  struct ClassFacts {
    const QvProxyClass* fileClass = nullptr;
    bool entities = false;
  };
  // The facts of cls, kept for the classes met last: a slot by a hash of the class's address,
  // taken over by the next class of that slot.
  ClassFacts classFacts(const QvRxClass* cls);
  struct KnownClass {
    const QvRxClass* cls = nullptr;
    ClassFacts facts;
  };
  std::array<KnownClass, 64> knownClasses_{};
  void keepEntityLinks(QvDbStub* stub, QvDwgFileSplitStream& in, int version);

  QvSmartPtr<QvStreamWithCrc> crc_;
  // The stream crc_ reads through (held by crc_), and the same as a paged section when it is one.
  QvStreamBuf* reading_ = nullptr;
  QvDwgPagedStream* paged_ = nullptr;
  std::optional<QvDbDwgClassMap> classMap_;
  // The arrowhead block names (DIMBLK, DIMBLK1, DIMBLK2) of R13-R14 header variables, kept
  // for resolving once block records are read.
  QvString dimblkNames_[3];
  // Sets each arrowhead variable whose name names a block record to that record (after the
  // objects are loaded).
  void resolveDimensionBlockNames();
  // The header's round-trip records read, once: at an on-demand open, else when the load
  // completes.
  void takeHeaderRoundTrips();
  bool headerRoundTripsTaken_ = false;
  // One record's buffers per nesting depth of object loading (a deque: outer ones never move).
  std::deque<RecordBuffers> buffers_;
};
