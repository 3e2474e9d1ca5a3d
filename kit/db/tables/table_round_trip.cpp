// The data a table keeps in its round-trip xrecord when written in a version before 2010: a
// 2008 section (a copy of the content, the table geometry, the break settings) and a pre-2007
// section (the row counts it was written with and the data formats of the title, header and
// data rows). A load reads both into a scratch copy first and takes it over only when every
// section read whole, so a damaged xrecord changes nothing.
#include <cstddef>
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/tables/table.h"
#include "kit/rx/error.h"

namespace {

const char16_t k2008Key[] = u"ACAD_ROUNDTRIP_2008_TABLE_ENTITY";
const char16_t kPre2007Key[] = u"ACAD_ROUNDTRIP_PRE2007_TABLE";
const char16_t kCellDataKey[] = u"ACAD_ROUNDTRIP_PRE2007_TABLECELL";
constexpr int kMarker = 102;
constexpr int kLastFormWithRoundTrip = 27;

// What the sections give, taken over by the table once all of them read.
struct Restored {
  bool has2008 = false;
  QvDbObjectId contentId;
  QvDbObjectId geometryId;
  std::int32_t hasBreakData = 0;
  QvDbTableBreakData breakData;
  std::vector<QvDbObjectId> breakIds;
  QvDbTableImpl::RowFormat formats[3];
};

// Items of one section, from a position up to the next marker.
class Section {
 public:
  Section(const QvRoundTripItems& items, std::size_t from, QvDbDatabase* database)
      : items_(items), at_(from), end_(items.nextMarker(from)), database_(database) {}

  bool atEnd() const { return at_ >= end_; }
  std::size_t left() const { return end_ - at_; }
  const QvResBuf& peek() const { return *items_.at(at_); }
  const QvResBuf& next() { return *items_.at(at_++); }
  // The next item, which must have code.
  const QvResBuf& take(int code) {
    if (atEnd() || peek().typeCode() != code) qvRaise(eQvInvalidResBuf);
    return next();
  }
  // A count of entries of `size` items each that the section still holds.
  std::size_t count(int code, std::size_t size) { return checked(take(code).getInt32(), size); }
  // n as a count of entries of `size` items each that the section still holds.
  std::size_t checked(std::int32_t n, std::size_t size) const {
    if (n < 0 || std::size_t(n) > left() / size) qvRaise(eQvInvalidResBuf);
    return std::size_t(n);
  }
  QvDbObjectId id(const QvResBuf& item) const { return item.getObjectId(database_); }
  std::size_t position() const { return at_; }

 private:
  const QvRoundTripItems& items_;
  std::size_t at_;
  std::size_t end_;
  QvDbDatabase* database_;
};

// n row ranges (a point, the first and the last row).
void readRowRanges(Section& in, std::size_t n, std::vector<QvTableRowRange>& ranges) {
  for (std::size_t i = 0; i < n; ++i) {
    QvTableRowRange range;
    range.position = in.take(10).getPoint3d();
    range.firstRow = in.take(90).getInt32();
    range.lastRow = in.take(90).getInt32();
    ranges.push_back(range);
  }
}

void read2008(Section& in, Restored& out) {
  out.has2008 = true;
  int breakIntegers = 0;
  while (!in.atEnd()) {
    const QvResBuf& item = in.next();
    switch (item.typeCode()) {
      case 360: out.contentId = in.id(item); break;
      case 361: out.geometryId = in.id(item); break;
      case 70: out.hasBreakData = item.getInt32() == 2 ? 0 : item.getInt32(); break;
      case 40: {
        out.breakData.spacing = item.getDouble();
        if (in.atEnd() || in.peek().typeCode() != 90) break;
        out.breakData.lastValues[0] = in.next().getInt32();
        out.breakData.lastValues[1] = in.take(90).getInt32();
        const std::size_t n = in.count(90, 3);
        for (std::size_t i = 0; i < n; ++i) {
          QvTableBreakHeight height;
          height.position = in.take(10).getPoint3d();
          height.height = in.take(40).getDouble();
          height.flags = in.take(90).getInt32();
          out.breakData.breakHeights.push_back(height);
        }
        break;
      }
      case 90:
        if (out.hasBreakData == 0) {
          // The item is the count of the row ranges that follow.
          readRowRanges(in, in.checked(item.getInt32(), 3), out.breakData.rowRanges);
        } else if (breakIntegers == 0) {
          out.breakData.flags = item.getInt32();
          ++breakIntegers;
        } else if (breakIntegers == 1) {
          out.breakData.secondValue = item.getInt32();
          ++breakIntegers;
          readRowRanges(in, in.count(90, 3), out.breakData.rowRanges);
        }
        break;
      case 330: out.breakIds.push_back(in.id(item)); break;
      default: break;
    }
  }
}

void readPre2007(Section& in, Restored& out) {
  std::int32_t pendingType = 0, pendingUnit = 0;
  int seen91 = 0, seen92 = 0;
  auto give = [&](int slot, const QvString& format) {
    out.formats[slot] = {true, pendingType, pendingUnit, format};
  };
  while (!in.atEnd()) {
    const QvResBuf& item = in.next();
    switch (item.typeCode()) {
      case 91:
        if (seen91++ == 1) give(1, QvString());
        break;
      case 92:
        if (seen92++ == 1) give(2, QvString());
        else pendingType = item.getInt32();
        break;
      case 94: case 96: pendingType = item.getInt32(); break;
      case 93: case 95: case 97: pendingUnit = item.getInt32(); break;
      case 1: give(0, item.getString()); break;
      case 2:
        if (item.getString() != QvString(kCellDataKey)) give(1, item.getString());
        break;
      case 3: give(2, item.getString()); break;
      default: break;
    }
  }
}

}  // namespace

void QvDbTableImpl::readRoundTrip(QvDbObject* object) {
  const QvRoundTripItems items(object);
  if (!items.found()) return;
  Restored restored;
  for (std::size_t at = items.nextMarker(0); at < items.size(); at = items.nextMarker(at + 1)) {
    const QvString key = items.at(at)->getString();
    Section in(items, at + 1, object->database());
    if (key == QvString(k2008Key)) read2008(in, restored);
    else if (key == QvString(kPre2007Key)) readPre2007(in, restored);
  }
  if (restored.has2008) {
    roundTripContentId = restored.contentId;
    tableGeometryId = restored.geometryId;
    hasBreakData = restored.hasBreakData;
    breakData = std::move(restored.breakData);
    breakIds = std::move(restored.breakIds);
  }
  for (int slot = 0; slot < 3; ++slot)
    if (restored.formats[slot].held) rowFormats[slot] = restored.formats[slot];
}

void QvDbTableImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbBlockReferenceImpl::convertForVersion(object, context, version);
  if (isBeingSaved() || (context == 0 && version > kLastFormWithRoundTrip)) return;
  listedForRecompose = qvRecomposeListContains(database(), object->objectId());
  try {
    readRoundTrip(object);
  } catch (const QvError& error) {
    // A damaged xrecord: the table keeps what its own record gave, and the host hears why.
    if (QvDbDatabase* owner = database(); owner != nullptr && owner->appServices() != nullptr)
      owner->appServices()->warnText(error.description());
  }
}
