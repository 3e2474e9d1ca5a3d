// The items of an xrecord packed back to back in one byte buffer: a 16-bit group code, low
// byte first, then the value as the code's value kind stores it. Two forms exist: narrow
// (texts as a 16-bit byte count, a code-page byte and the bytes; files before 2007) and wide
// (texts as a 16-bit count of UTF-16 units and the units; 2007 files and later). Integers,
// reals and handles are little-endian; a binary chunk is a length byte and its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/db/core/xdata/res_buf.h"

class QvDbDxfFiler;

enum class QvXrecordForm : std::uint8_t { kNarrow, kWide };

using QvXrecordBytes = std::vector<std::uint8_t>;

// The form a file of version code version holds.
QvXrecordForm qvXrecordFormFor(int version);

// Told of a text an item cannot hold whole, kept as its first kept units (bytes of the narrow
// form): its length in those units, the units kept and the text.
using QvXrecordTextCut = std::function<void(std::uint32_t units, std::uint32_t kept, const QvString& text)>;

// Where an item of a buffer starts, and its group code.
struct QvXrecordItemPlace {
  std::uint32_t offset;
  int code;
};

// Appends the place of every item of bytes in form to places, in order, as a cursor stepping
// from the first item to the end meets them; false (places as far as the walk came) when an
// item does not read whole, where the cursor's step raises.
bool qvXrecordItemPlaces(const QvXrecordBytes& bytes, QvXrecordForm form, std::vector<QvXrecordItemPlace>& places);
// The number of items before the item that starts at offset among bytes in form, as a cursor
// stepping from the first item meets them, found with no place kept; none when no item starts
// there (a step passes offset or raises before it, or no code fits there).
std::optional<std::size_t> qvXrecordItemIndexAt(const QvXrecordBytes& bytes, QvXrecordForm form, std::size_t offset);

// Walks the items of a buffer it does not own from a position.
class QvXrecordItemCursor {
 public:
  QvXrecordItemCursor(const QvXrecordBytes* bytes, QvXrecordForm form, std::uint32_t position = 0)
      : bytes_(bytes), form_(form), position_(position) {}

  bool atEnd() const { return bytes_ == nullptr || position_ >= bytes_->size(); }
  std::uint32_t position() const { return position_; }
  // The current item's group code, read unsigned; 28 outside the buffer.
  int groupCode() const {
    const std::uint8_t* value = valueAt(0);
    return int(value[-2]) | int(value[-1]) << 8;
  }
  // The bytes of the current item's value: 67 for a code of no value kind, 28 when the value
  // (or its stored count) runs past the buffer.
  std::uint32_t dataSize() const;
  // Steps past the current item; false when already at the end or when no item follows.
  bool next();
  // The current item as a new result buffer; reals that are not normal finite numbers read
  // as 0.0.
  QvResBufPtr currentAsResBuf() const;
  // The same type code and value put into buffer (its next link kept).
  void currentInto(QvResBuf& buffer) const;
  // The current item's text, read where it is stored; empty for an item of no text kind.
  QvString currentText() const;
  // The current item's text bytes where they are stored, when they are plain ASCII
  // (qvPlainAsciiBytes) of the narrow form, which currentText() reads byte for unit; nothing
  // for an item of another kind or form or a text of other bytes.
  std::optional<std::string_view> currentPlainText() const;
  // The current item's text into units (replacing what they held), as currentText() reads it:
  // a buffer reused from item to item saves a string a text.
  void currentTextInto(std::u16string& units) const;
  // Whether the current item's text (as currentText() reads it) is text, compared where it is
  // stored.
  bool currentTextIs(const QvString& text) const;
  // The current item's whole number (sign-extended from its width), read where it is stored; 0
  // for an item of no integer kind.
  std::int64_t currentInteger() const;
  // The current item's real as currentAsResBuf() makes it (0.0 for one that is not a normal
  // finite number), read where it is stored; 0.0 for an item of no real kind.
  double currentReal() const;
  // The current item's handle, read where it is stored; 0 for an item of no reference kind.
  std::uint64_t currentHandle() const;
  // The bytes of the current item's binary chunk where they are stored (those currentInto
  // copies); nothing for an item of another kind.
  std::optional<std::span<const std::uint8_t>> currentChunk() const;
  // Appends the current item in form with no result buffer between: the bytes
  // qvXrecordAppendItem makes of currentAsResBuf(), errors included (an item that fails
  // appends nothing).
  void appendCurrentTo(QvXrecordBytes& bytes, QvXrecordForm form) const;
  // appendCurrentTo, then next, with the item's kind and size found once. With cut, a text
  // whose narrow form passes 65,535 bytes is kept as its first whole characters that fit
  // (qvWholeNarrowCharacters) and told to cut; without, it raises 154.
  bool appendCurrentAndNext(QvXrecordBytes& bytes, QvXrecordForm form, const QvXrecordTextCut* cut = nullptr);

 private:
  static constexpr std::uint32_t kCodeSize = 2;

  // The value bytes of the current item, width of them required; 28 when they run past the
  // buffer.
  const std::uint8_t* valueAt(std::uint32_t width) const {
    if (atEnd() || bytes_->size() - position_ < kCodeSize || bytes_->size() - position_ - kCodeSize < width)
      raiseOutside();
    return bytes_->data() + position_ + kCodeSize;
  }
  [[noreturn]] static void raiseOutside();
  // dataSize for a current item of kind.
  std::uint32_t dataSizeOf(QvDxfValueKind kind) const;
  // appendCurrentTo for a current item of kind; answers its data size.
  std::uint32_t appendCurrent(QvXrecordBytes& bytes, QvXrecordForm form, int code, QvDxfValueKind kind,
                              const QvXrecordTextCut* cut = nullptr) const;
  // The text of the value at at of size bytes, read in the cursor's form.
  QvString textAt(const std::uint8_t* at, std::uint32_t size) const;

  const QvXrecordBytes* bytes_;
  QvXrecordForm form_;
  std::uint32_t position_;
};

// The bytes buffer's item takes in form (code included); 0 for a code of no value kind.
std::uint32_t qvXrecordItemSize(const QvResBuf& buffer, QvXrecordForm form);
// Appends buffer as one item in form. A text over 65,535 bytes or units gives code 154, a
// binary chunk over 255 bytes code 5, a code outside 0 to 65,535 or of no value kind code 67;
// nothing is appended then. A getter's error (68) passes through.
void qvXrecordAppendItem(QvXrecordBytes& bytes, QvXrecordForm form, const QvResBuf& buffer);
// Appends a binary chunk item of code (a code of the binary chunk kind): the bytes
// qvXrecordAppendItem makes of a buffer holding chunk, errors included.
void qvXrecordAppendChunk(QvXrecordBytes& bytes, int code, const QvBinaryData& chunk);
// Appends an item of code (a code of the 16-bit integer kind) holding value: the bytes
// qvXrecordAppendItem makes of a buffer holding it, in either form.
void qvXrecordAppendInt16(QvXrecordBytes& bytes, int code, std::int16_t value);
// The same for a code of the 32-bit integer kind, of the bool kind (1 or 0) and of the real or
// angle kind (the real's bits as they are).
void qvXrecordAppendInt32(QvXrecordBytes& bytes, int code, std::int32_t value);
void qvXrecordAppendBool(QvXrecordBytes& bytes, int code, bool value);
void qvXrecordAppendReal(QvXrecordBytes& bytes, int code, double value);
// Appends the current item of filer, whose code is code, in form: the bytes qvXrecordAppendItem
// makes of the buffer qvReadDxfItemOfCodeInto reads the item into, errors included (an item
// that fails to read or to append appends nothing), but for a binary chunk line of more than
// 255 bytes, which becomes items of the same code of 255 bytes at most, one after another.
void qvXrecordAppendDxfItem(QvXrecordBytes& bytes, QvXrecordForm form, QvDbDxfFiler& filer, int code);
// Reads the items of filer up to the end of its subclass data into bytes (replacing what they
// held) in form: wide when filer is no file's and of 2007 or later; otherwise narrow (the form
// of the kit's R2000 copies, and the own form of a file older than 2007) while every value
// read is one both forms hold alike (a text of plain ASCII, a real that is a normal number or
// +0.0, any whole number, bool, handle or binary chunk, none of a code from 5000 on or of no
// value kind), wide from the first other value on and when an error stops the read (which
// passes through). Either way the items, rewritten in the wide form, are those
// qvXrecordAppendDxfItem appends in it item by item; a save in the wide form rewrites the
// narrow items of a file of 2007 or later as it rewrites those of an older one.
//
// A text longer than an item holds (65,535 units) is kept as its first 65,535 units (less the
// high half of a surrogate pair the cut would split) and told to cut, when given, with its
// length in units, the units kept and the text (its first 64 units at least); without cut it
// stops the read (154).
void qvXrecordReadDxfItems(QvXrecordBytes& bytes, QvXrecordForm& form, QvDbDxfFiler& filer,
                           const QvXrecordTextCut& cut = {});
// Every item of bytes in from, rewritten in to. A text whose narrow form passes 65,535 bytes
// raises 154, or with cut is kept as its first whole characters that fit and told to cut
// with its length and the bytes kept.
QvXrecordBytes qvXrecordConvertItems(const QvXrecordBytes& bytes, QvXrecordForm from, QvXrecordForm to,
                                     const QvXrecordTextCut& cut = {});
// A stretch of the items qvXrecordConvertPieces rewrites: size bytes from at, of the items
// converted (kept) or of the bytes rewritten for them.
struct QvXrecordPiece {
  bool rewritten = false;
  std::size_t at = 0;
  std::size_t size = 0;
};
// qvXrecordConvertItems's items as pieces that one after another hold its bytes, errors
// included: the runs of items that keep their bytes point into bytes, the rest into rewritten
// (cleared first), so that a writer takes the kept runs without copying them first.
std::vector<QvXrecordPiece> qvXrecordConvertPieces(const QvXrecordBytes& bytes, QvXrecordForm from, QvXrecordForm to,
                                                   QvXrecordBytes& rewritten, const QvXrecordTextCut& cut = {});
// The first byte of a piece of qvXrecordConvertPieces(bytes, ..., rewritten).
inline const std::uint8_t* qvXrecordPieceStart(const QvXrecordPiece& piece, const QvXrecordBytes& bytes,
                                               const QvXrecordBytes& rewritten) {
  return (piece.rewritten ? rewritten.data() : bytes.data()) + piece.at;
}
// The bytes of the pieces one after another.
QvXrecordBytes qvXrecordJoinPieces(const std::vector<QvXrecordPiece>& pieces, const QvXrecordBytes& bytes,
                                   const QvXrecordBytes& rewritten);
// Appends every item of bytes in form to copy, in the same form, as a cursor appends them one
// after another (appendCurrentAndNext): the items that keep their bytes go over in runs. A
// damaged item raises the cursor's error with the items before it appended.
void qvXrecordCopyItems(QvXrecordBytes& copy, const QvXrecordBytes& bytes, QvXrecordForm form);
// note(context, handle, kind) for each item of an owner kind (soft or hard) in turn, up to the
// first damaged item: what a walk with a cursor that stops at the first error finds. Answers
// what qvXrecordItemsStatus answers, found in the same walk; none when note raises (the walk
// stops there, the error passed over).
using QvXrecordOwnerNote = void (*)(void* context, std::uint64_t handle, QvDxfValueKind kind);
std::optional<QvResultCode> qvXrecordWalkOwnerReferences(const QvXrecordBytes& bytes, QvXrecordForm form,
                                                         QvXrecordOwnerNote note, void* context);
// qvXrecordWalkOwnerReferences with note(handle, kind) called in place (no copy of note made).
template <class Note>
std::optional<QvResultCode> qvXrecordForEachOwnerReference(const QvXrecordBytes& bytes, QvXrecordForm form,
                                                           Note&& note) {
  using Callable = std::remove_reference_t<Note>;
  return qvXrecordWalkOwnerReferences(
      bytes, form,
      [](void* context, std::uint64_t handle, QvDxfValueKind kind) { (*static_cast<Callable*>(context))(handle, kind); },
      const_cast<void*>(static_cast<const void*>(&note)));
}
// The code the first damaged item gives when read (67 for a code of no value kind, 28 for a
// value running past the buffer); 0 when every item reads.
QvResultCode qvXrecordItemsStatus(const QvXrecordBytes& bytes, QvXrecordForm form);
