// An object's extended data as one byte block: for each registered application a record
// (the application, a 16-bit data length, then its items back to back, see xdata_iterator.h).
// A record names its application by the id of its registered-application record (id form,
// chosen when the first record goes into an empty block of an object in a database) or by
// its name (name form). The items are in the pre-2007 (narrow) or 2007 (wide) form.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "kit/db/core/xdata/xdata_iterator.h"
#include "kit/ge/transform3d.h"

// One decoded record. data points into the block (or into a scratch array while a record is
// built) and is valid until the block changes.
struct QvDbXDataAppEntry {
  QvDbObjectId appId;  // null in the name form
  QvString appName;    // empty in the id form
  const std::uint8_t* data = nullptr;
  std::uint16_t dataLength = 0;

  // The stored name, else the name of the application's record (empty when it is none).
  QvString resolvedName() const;
};

// What a look through the records of one application found: whether it has a record, and
// whether one of its text items (1000) is among the texts looked for.
struct QvXDataTextSearch {
  bool hasRecord = false;
  bool holdsText = false;
};

// A visitor of QvDbXDataBlock::visitItems looking for a text item (1000) that is one of texts,
// exactly: it ends the walk at the first one found. found holds what the walk met.
class QvXDataTextLook {
 public:
  explicit QvXDataTextLook(std::initializer_list<const char16_t*> texts) : texts_(texts) {}
  bool operator()(const QvXDataIterator* item);
  QvXDataTextSearch found;

 private:
  std::initializer_list<const char16_t*> texts_;
};

class QvDbXDataBlock {
 public:
  using Bytes = QvXDataIterator::Bytes;

  const Bytes& bytes() const { return bytes_; }
  bool idForm() const { return idForm_; }
  bool preR21() const { return preR21_; }
  QvXDataForm itemForm() const { return preR21_ ? QvXDataForm::kNarrow : QvXDataForm::kWide; }
  // A block read from a file: its bytes, naming applications by name, items in the given form.
  // Its lengths are checked as its records are walked.
  void assignRead(Bytes bytes, bool preR21);

  // Decodes the record at offset into entry and steps past it; false at or past the end.
  // 83 when a name or data length runs past the bytes left.
  bool nextRecord(std::uint32_t& offset, QvDbXDataAppEntry& entry) const;
  // The size of the record at offset; 0 at or past the end.
  std::uint32_t recordSizeAt(std::uint32_t offset) const;
  std::uint32_t recordSizeFor(const QvDbXDataAppEntry& entry) const;
  // Offset of the record of the named application (case-blind), the block's length if none.
  std::uint32_t findRecord(const QvString& appName) const;
  // The offset of the one record whose application is appName (found as findRecord finds
  // it); none when no record, or more than one, names it.
  std::optional<std::uint32_t> findSoleRecord(const QvString& appName) const;
  // Stores entry as the record at offset (no data removes it) and steps past it. The
  // application is resolved first: the id form looks a name up in the database's registered-
  // application table, the name form takes the name of an id's record; 126 when that finds
  // nothing (or the name is empty), 122 when a name must become an id without a database; the
  // block is unchanged then.
  void putRecordAt(std::uint32_t& offset, const QvDbXDataAppEntry& entry,
                   QvDbDatabase* database);
  // Appends a record of length (not 0) data bytes, which fill writes into bytes from start on
  // (an object's record read from a file), its application named as putRecordAt names
  // entry's: what putRecordAt(end, entry with those bytes, database) stores, the bytes written
  // in place. fill runs before the application is resolved; when either raises the block is
  // left as it was.
  template <class Fill>
  void appendRecord(const QvDbXDataAppEntry& entry, std::uint32_t length, QvDbDatabase* database, Fill&& fill) {
    const Appending appending = startAppending(length, database);
    try {
      fill(bytes_, appending.dataAt);
      finishAppending(appending, entry, length, database);
    } catch (...) {
      dropAppending(appending);
      throw;
    }
  }

  // An iterator over entry's items in place (entry decoded from this block): rewriting an item
  // with a value of the same width leaves the records as they are.
  QvXDataIterator itemsOf(const QvDbXDataAppEntry& entry, bool handlesAsText = false);
  // Removes the record at offset.
  void removeRecordAt(std::uint32_t offset) { resizeRecordAt(offset, 0); }
  // Makes the record at offset name application appId (id form only).
  void setRecordAppId(std::uint32_t offset, QvDbObjectId appId);

  // Extended data as result buffers: a 1001 buffer naming each application (only appName's
  // when it is not empty), then its items; null when there is none. All applications end at
  // the first one whose name cannot be had.
  QvResBufPtr toResBuf(const QvString& appName, bool handlesAsText, QvDbDatabase* database) const;
  // Walks the records of appName as toResBuf walks them, in the order of its chain: visit is
  // called with null where the chain has a record's 1001 buffer, then with an iterator at each
  // of the record's items in turn (reading only). visit returns false to end the walk there
  // (later items and records then go unchecked). Every item walked is checked as toResBuf
  // checks it (83, 67). No result buffer is made.
  template <class Visit>
  void visitItems(const QvString& appName, Visit&& visit) const {
    forEachRecordOf(appName, [&](std::uint32_t, const QvDbXDataAppEntry& entry) {
      if (!visit(static_cast<const QvXDataIterator*>(nullptr))) return false;
      for (QvXDataIterator items = const_cast<QvDbXDataBlock*>(this)->itemsOf(entry); !items.atDataEnd(); items.skip())
        if (!visit(&items)) return false;
      return true;
    });
  }
  // The records of appName (found as toResBuf finds them) looked through for a text item
  // (1000) that is one of texts, exactly; the look ends at the first one found. No result
  // buffer is made. Every item walked is checked as toResBuf checks it (83, 67).
  QvXDataTextSearch searchTexts(const QvString& appName, std::initializer_list<const char16_t*> texts) const;
  // Replaces the data of the applications chain names (68 when it does not start with 1001);
  // an application with no items loses its record. An application whose items reach
  // sizeLimit bytes loses its record too: onSizeLimit is called and the walk ends there,
  // leaving later applications of the chain as they were. Any error leaves the whole block
  // as it was.
  void storeResBuf(const QvResBuf* chain, bool handlesAsText, QvDbDatabase* database,
                   std::uint32_t sizeLimit = 0x10000,
                   const std::function<void()>& onSizeLimit = {});
  // Moves world positions (1011) by matrix, displacements (1012) and directions (1013, kept
  // unit) by its 3x3 part, distances (1041) and scale factors (1042) by its largest axis
  // scale. requireWrite is called before each change (an object open for read throws there).
  void transform(const QvGeTransform3d& matrix, const std::function<void()>& requireWrite);
  // Re-encodes every record's items in the other form (preR21: narrow).
  void convertTo(bool preR21, QvDbDatabase* database);

 private:
  struct Header {
    std::uint32_t appSize;  // bytes naming the application
    std::uint16_t dataLength;
  };
  Header headerAt(std::uint32_t offset) const;
  // step's answer, step run with the form chosen as a first record chooses it (the id form for
  // an object in a database) when the block is empty; the form as it was when step raises.
  template <class Step>
  auto inChosenForm(QvDbDatabase* database, Step&& step);
  // Whether entry's record is one of appName's (case-blind, its name resolved).
  static bool namesApp(const QvDbXDataAppEntry& entry, const QvString& appName);
  // Calls step with the offset and the entry of each record of appName in turn (found as
  // namesApp finds them) until step returns false.
  template <class Step>
  void forEachRecordOf(const QvString& appName, Step&& step) const {
    std::uint32_t offset = 0;
    QvDbXDataAppEntry entry;
    for (std::uint32_t at = 0; nextRecord(offset, entry); at = offset)
      if (namesApp(entry, appName) && !step(at, std::as_const(entry))) return;
  }
  // A record appendRecord is appending: where it starts, where its data goes, and the form
  // the block had before.
  struct Appending {
    std::uint32_t start;
    std::uint32_t dataAt;
    bool wasIdForm;
  };
  // Room for the record's data at the end, after the application field when its size is known
  // (the id form's).
  Appending startAppending(std::uint32_t length, QvDbDatabase* database);
  // The record's application resolved and written before its data (room made for a name).
  void finishAppending(const Appending& appending, const QvDbXDataAppEntry& entry, std::uint32_t length,
                       QvDbDatabase* database);
  // The block as it was before the record.
  void dropAppending(const Appending& appending);
  void resizeRecordAt(std::uint32_t offset, std::uint32_t newSize);
  // The record at offset (its room made): entry's application, then the length and length
  // bytes of data (those already in place when data is null).
  void writeRecord(std::uint32_t offset, const QvDbXDataAppEntry& entry, const std::uint8_t* data,
                   std::uint32_t length);
  QvDbXDataAppEntry resolved(const QvDbXDataAppEntry& entry, QvDbDatabase* database) const;

  Bytes bytes_;
  bool idForm_ = false;
  bool preR21_ = false;
};
