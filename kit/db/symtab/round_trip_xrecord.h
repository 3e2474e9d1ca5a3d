// The "ACAD_XREC_ROUNDTRIP" xrecord of an object's extension dictionary: what a save in an
// older version cannot hold goes there as result-buffer items, each group opened by a 102 item
// holding its key, and the load of such a file takes its items back out. Several parts of one
// object share the xrecord: each appends its own items and takes back only what it knows.
// Without the xrecord class (the database module not started) nothing is kept and nothing is
// found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/xrecord_items.h"

class QvDbDatabase;
class QvDbXrecordImpl;

extern const char16_t kQvRoundTripXrecordName[];

// The codes of the xrecord's items: the key opening each group, then the kinds of value the
// groups hold.
enum QvRoundTripItemCode : int {
  kQvRoundTripKey = 102,
  kQvRoundTripText = 1,
  kQvRoundTripPoint = 10,
  kQvRoundTripReal = 40,
  kQvRoundTripShort = 70,
  kQvRoundTripLong = 90,
  kQvRoundTripByte = 280,
  kQvRoundTripBinary = 310,
  kQvRoundTripSoftPointer = 330,
  kQvRoundTripHardPointer = 340,
  kQvRoundTripSecondHardPointer = 341,  // a section's second hard pointer (a viewport's base UCS)
  kQvRoundTripHardOwner = 360,
};

// Whether saves in older versions keep round-trip data: the host's SAVEROUNDTRIP, on for a
// database without host services.
bool qvKeepsRoundTripData(const QvDbDatabase* database);
// Whether a save in version has no place for an object of the R2000 kinds: R12 and older never
// have one, R13 and R14 only while round-trip data is kept.
bool qvDropsNewerObjectInSave(const QvDbDatabase* database, int version);


// Appends chain after the items of object's round-trip xrecord (object open for write); the
// extension dictionary and the xrecord are made when missing. A null chain changes nothing.
void qvAppendRoundTripItems(QvDbObject* object, const QvResBufPtr& chain);
// The same with chain put before the items already there.
void qvPrependRoundTripItems(QvDbObject* object, const QvResBufPtr& chain);

// Erases object's round-trip xrecord (emptied of its items by a load) and lets an empty extension
// dictionary go.
void qvDropEmptyRoundTripXrecord(QvDbObject* object);

// A chain grown at its end.
class QvResBufChainBuilder {
 public:
  // A new item of code at the end; answers it for its value.
  QvResBuf* add(int code);
  // A 102 item holding key, then a new item of code (answered).
  QvResBuf* addKey(const QvString& key, int code);
  // A 102 item holding key alone.
  void addMarker(const QvString& key);
  void addText(int code, const QvString& text) { add(code)->setString(text); }
  // Links chain (null: nothing) at the end.
  void append(const QvResBufPtr& chain);
  bool isEmpty() const { return head_.isNull(); }
  QvResBufPtr take() { return head_; }

 private:
  QvResBufPtr head_;
  QvResBuf* tail_ = nullptr;
};

// What an object's round-trip xrecord held at one moment, its items as stored, known by their
// change number: a later look tells whether it still holds them without turning them into
// result buffers again.
class QvRoundTripStamp {
 public:
  // The record as it holds now (one QvRoundTripItems found); a null record, or an object that
  // is no xrecord, gives a stamp that holds nothing.
  explicit QvRoundTripStamp(const QvDbObjectPtr& record);
  // Whether object's record holds the stamped items, as stored: false when the stamp or the
  // object has no record.
  bool matches(QvDbObject* object) const { return !matchingRecord(object).isNull(); }
  // Object's record, open for write as openOrCreateXrecord opens it, when it holds the stamped
  // items as stored; null otherwise.
  QvDbObjectPtr matchingRecord(QvDbObject* object) const;

 private:
  bool found_ = false;
  bool narrow_ = false;
  std::uint64_t change_ = 0;
};

// The items of an object's round-trip xrecord, taken out as they are recognised; store() puts
// back what is left. An object without an extension dictionary, or whose dictionary holds no
// xrecord of the name, gives no items (and store() then does nothing).
class QvRoundTripItems {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Reads the items of object's xrecord (object open for read at least).
  explicit QvRoundTripItems(QvDbObject* object);

  bool found() const { return !xrecord_.isNull(); }
  // The xrecord read (null when none was found).
  const QvDbObjectPtr& record() const { return xrecord_; }
  const std::vector<QvResBufPtr>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  const QvResBufPtr& at(std::size_t position) const { return items_[position]; }
  // The position of the first 102 item from `from` on whose text is key (compared exactly, or
  // without case); npos when there is none.
  std::size_t findKey(const QvString& key, std::size_t from = 0, bool ignoreCase = false) const;
  // The position of the first 102 item from `from` on; size() when there is none.
  std::size_t nextMarker(std::size_t from) const;
  // The item after position when it has code; null otherwise (and past the end).
  QvResBufPtr valueAfter(std::size_t position, int code) const;
  // The items as one chain (their links renewed); null for none.
  QvResBufPtr chain() const;
  // Replaces the items by those of chain.
  void assign(const QvResBufPtr& chain);
  // Takes count items out from position on (fewer when the items end first).
  void erase(std::size_t position, std::size_t count);
  // Puts the items left back into the xrecord. With none left it stays, emptied, under its
  // handle (a save refills it; a load passes an empty one over). Nothing when the items did
  // not change.
  void store();

 private:
  QvDbObject* object_;
  QvDbObjectPtr xrecord_;
  std::vector<QvResBufPtr> items_;
  bool changed_ = false;
};

// The items of an object's round-trip xrecord read where the record stores them, for a step
// that only looks at them: no result buffer is made, and a text is decoded only when asked for.
// A record some item of which does not read is left unread (readable() false): QvRoundTripItems
// answers its damage. Nothing may change the record while the view is in use.
class QvRoundTripItemView {
 public:
  static constexpr std::size_t npos = QvRoundTripItems::npos;

  // Finds object's xrecord (object open for read at least); the places of its items are found
  // when first asked for.
  explicit QvRoundTripItemView(QvDbObject* object);

  bool found() const { return !xrecord_.isNull(); }
  bool readable() const { return stored_ != nullptr; }
  const QvDbObjectPtr& record() const { return xrecord_; }
  std::size_t size() const { return places().size(); }
  int code(std::size_t position) const { return places()[position].code; }
  // The text of a text item; empty for another item.
  QvString text(std::size_t position) const;
  // text(position) into units (replacing what they held), without making a string.
  void textInto(std::size_t position, std::u16string& units) const;
  // Whether text(position) is text, compared without making a string of the item's.
  bool textIs(std::size_t position, const QvString& text) const;
  // Whether text(position) starts with prefix, compared where it is stored when its bytes tell.
  bool textStartsWith(std::size_t position, std::u16string_view prefix) const;
  // The whole number of an integer item; 0 for another item.
  std::int64_t integer(std::size_t position) const;
  // The real of a real item, as a result buffer of it holds it; 0.0 for an item of any other kind.
  double real(std::size_t position) const;
  // The position of the first 102 item from `from` on whose text is key; npos when none.
  std::size_t findKey(const QvString& key, std::size_t from = 0) const;
  // The position of the first 102 item from `from` on; size() when there is none.
  std::size_t nextMarker(std::size_t from) const;
  // The bytes the record stores its items in and their form, of a readable view, and where
  // the item at position starts among them.
  const QvXrecordBytes& storedBytes() const;
  QvXrecordForm storedForm() const;
  std::uint32_t offset(std::size_t position) const { return places()[position].offset; }

 private:
  QvXrecordItemCursor cursorAt(std::size_t position) const;
  // The places of the items of a readable view (none of another), found at the first call.
  const std::vector<QvXrecordItemPlace>& places() const {
    if (!placed_ && stored_ != nullptr) findPlaces(*stored_);
    return places_;
  }
  // Finds the places of stored's items; false, with none, when the walk meets damage.
  bool findPlaces(const QvDbXrecordImpl& stored) const;

  QvDbObjectPtr xrecord_;
  const QvDbXrecordImpl* stored_ = nullptr;
  mutable std::vector<QvXrecordItemPlace> places_;
  mutable bool placed_ = false;
};
