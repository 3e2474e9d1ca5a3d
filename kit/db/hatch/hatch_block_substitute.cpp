/*
 * Turns a hatch into a block reference carrying the hatch's record as "ACAD" extended data, and
 * turns such a reference back into a hatch. Writing goes through ChainBuilder and reading through
 * ChainReader, item by item and with no field names, so the add functions and the read functions
 * must agree on the order, item codes and conditions of each field. Both directions finish by
 * moving the object's identity to its replacement, so whatever depends on the old id or extended
 * data is collected before that. A malformed chain raises inside the reader and comes out as
 * false.
 */
#include "kit/db/hatch/hatch_block_substitute.h"

#include <algorithm>
#include <memory>

#include "kit/db/blocks/block_explode.h"
#include "kit/db/blocks/block_reference.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/entities/xdata_items.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/hatch/boundary_edge_filing.h"
#include "kit/db/hatch/hatch.h"
#include "kit/db/hatch/hatch_xdata_filer.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

using Loop = QvDbHatchImpl::Loop;

// The builder writes these codes and the reader compares against them, so a field whose code
// changes on one side only makes reading fail.
enum ItemCode : int {
  kTextItem = 1000, kApplicationItem = 1001, kBraceItem = 1002, kHandleItem = 1005, kPositionItem = 1010,
  kPointItem = 1011, kRealItem = 1040, kShortItem = 1070, kLongItem = 1071,
};
const char16_t kApplication[] = u"ACAD";
const char16_t kPatternSection[] = u"HATCH";
const char16_t kBoundsSection[] = u"ASC_BOUNDS";
const char16_t kSeedSection[] = u"ASC_SEEDPOINT";
const char16_t kDataSection[] = u"R14_HATCH_DATA";
const char16_t kSolidBlock[] = u"*U";
const char16_t kPatternBlock[] = u"*X";
const char16_t kOpen[] = u"{";
const char16_t kClose[] = u"}";
const char16_t kOuterSuffix[] = u"_O";
const char16_t kIgnoreSuffix[] = u"_I";
// Written at the head of the "HATCH" and "ASC_BOUNDS" sections; findData refuses a "HATCH" section
// with another number.
constexpr std::int16_t kSectionVersion = 19;
constexpr std::int16_t kPolylineLoopMark = 2;
constexpr std::int16_t kOtherEdgeType = -1;

// A chain built item by item.
class ChainBuilder {
 public:
  QvResBuf* add(int code) {
    QvResBufPtr item = QvResBuf::create(code);
    // head_ keeps the chain alive, while last_ is a plain pointer to its end. The first item
    // becomes the head; each later one is linked after last_.
    last_ = head_ ? last_->setNext(item.get()) : (head_ = item).get();
    return last_;
  }
  void text(int code, const QvString& value) { add(code)->setString(value); }
  void shortValue(std::int16_t value) { add(kShortItem)->setInt16(value); }
  void longValue(std::int32_t value) { add(kLongItem)->setInt32(value); }
  void real(double value) { add(kRealItem)->setDouble(value); }
  void point(int code, const QvGePoint3d& value) { add(code)->setPoint3d(value); }
  void handle(QvDbObjectId id) { add(kHandleItem)->setHandle(id.isNull() ? QvDbHandle(0) : id.handle()); }
  // Whatever filing writes through an extended-data filer, appended here.
  template <class File>
  void filed(File file) {
    // The filer continues from last_, so at least one item must have been added before. It can
    // append several items, hence the walk to the new end afterwards; otherwise the next add would
    // link in the middle of the chain.
    QvStaticRxObject<HatchXDataFiler> filer(last_, nullptr);
    file(filer);
    last_ = QvResBuf::lastOfChain(last_);
  }
  QvResBufPtr head() const { return head_; }

 private:
  QvResBufPtr head_;
  QvResBuf* last_ = nullptr;
};

void addLoops(ChainBuilder& chain, const QvDbHatchImpl& impl) {
  // The layout is the loop count, then for each loop its flags, its polyline or its counted edges,
  // and its counted source handles. readLoop takes the same items in the same order.
  chain.longValue(std::int32_t(impl.boundaryLoops.length()));
  for (const Loop& loop : impl.boundaryLoops) {
    chain.longValue(loop.loopFlags);
    if (loop.isPolyline()) {
      // The flags already announce a polyline, so a loop without one still writes an empty record
      // and the reader stays in step.
      chain.filed([&](QvDbDwgFiler& f) { qvWriteDwgPolylineLoop(&f, loop.polyline ? *loop.polyline : QvGePolyline2d()); });
    } else {
      const std::uint32_t count = loop.edges ? loop.edges->length() : 0;
      chain.longValue(std::int32_t(count));
      for (std::uint32_t i = 0; i < count; ++i) {
        const QvGeCurve2d& edge = *(*loop.edges)[i];
        const int type = qvHatchEdgeType(edge);
        // An edge of type 0 goes out as -1, other types as they are. The reader passes this number
        // to qvReadDwgEdge to choose how the record after it is read.
        chain.shortValue(type == 0 ? kOtherEdgeType : std::int16_t(type));
        // The edge's type byte is not kept by the filer: only its record lands.
        chain.filed([&](QvDbDwgFiler& f) { qvWriteDwgEdge(&f, edge); });
      }
    }
    chain.longValue(std::int32_t(loop.sourceIds.length()));
    for (const QvDbObjectId id : loop.sourceIds) chain.handle(id);
  }
}

void addPatternLines(ChainBuilder& chain, const QvArray<QvHatchPatternLine>& lines) {
  // Each line takes five reals, a dash count and its dashes: a line with two dashes fills 5 + 1 +
  // 2 = 8 items after the count of lines.
  chain.shortValue(std::int16_t(lines.length()));
  for (const QvHatchPatternLine& line : lines) {
    for (const double value : {line.angle, line.basePoint.x, line.basePoint.y, line.offset.x, line.offset.y})
      chain.real(value);
    chain.shortValue(std::int16_t(line.dashes.length()));
    for (const double dash : line.dashes) chain.real(dash);
  }
}

// The "HATCH" section's head and its boundary and seed sections.
void addPatternSection(ChainBuilder& chain, const QvDbHatchImpl& impl) {
  chain.shortValue(kSectionVersion);
  chain.text(kTextItem, impl.patternName);
  chain.real(impl.patternScale);
  chain.real(impl.patternAngle);
  // The two sections below exist only for an associative hatch. Reading does not need them:
  // findData scans past them to "R14_HATCH_DATA", whose loops carry the handles again.
  if (!impl.associative) return;
  chain.text(kTextItem, kBoundsSection);
  chain.shortValue(std::int16_t(impl.boundaryLoops.length()));
  for (const Loop& loop : impl.boundaryLoops) {
    chain.shortValue(kPolylineLoopMark);
    chain.shortValue(std::int16_t(loop.sourceIds.length()));
    for (const QvDbObjectId id : loop.sourceIds) chain.handle(id);
  }
  chain.text(kTextItem, kSeedSection);
  // The section has room for one seed, so the first is used, or a default point when there is
  // none. The full list follows later in the record.
  const QvGePoint2d seed = impl.seedPoints.isEmpty() ? QvGePoint2d() : impl.seedPoints[0];
  chain.point(kPointItem, QvGePoint3d(seed.x, seed.y, 0.0));
}

}  // namespace

QvResBufPtr qvHatchBlockSubstituteXData(const QvDbHatch& hatch) {
  hatch.requireReadAccess();
  const QvDbHatchImpl& impl = *hatch.hatchImpl();
  // Decides the form of the chain. A pattern fill begins 1001 "ACAD", 1000 "HATCH", 1002 "{"; a
  // solid fill begins 1001 "ACAD", 1002 "{", 1000 "R14_HATCH_DATA". findData and
  // withoutHatchRecord tell the two apart by this start.
  const bool pattern = !impl.solidFill;
  ChainBuilder chain;
  chain.text(kApplicationItem, kApplication);
  if (pattern) chain.text(kTextItem, kPatternSection);
  chain.text(kBraceItem, kOpen);
  if (pattern) addPatternSection(chain, impl);
  chain.text(kTextItem, kDataSection);
  // This handle text and the three axis points after it are the four items readRecord skips.
  chain.text(kTextItem, qvHandleHexText(hatch.objectId().isNull() ? QvDbHandle(0) : hatch.objectId().handle()));
  chain.point(kPointItem, QvGePoint3d(1, 0, 0));
  chain.point(kPointItem, QvGePoint3d(0, 1, 0));
  chain.point(kPointItem, QvGePoint3d(0, 0, 1));
  chain.real(impl.planeElevation);
  chain.point(kPositionItem, QvGePoint3d(impl.planeNormal.x, impl.planeNormal.y, impl.planeNormal.z));
  chain.text(kTextItem, impl.patternName);
  chain.shortValue(impl.solidFill ? 1 : 0);
  // A coarse form of the pattern kind, 2 for custom and 1 for the rest; the exact kind follows
  // after the loops and replaces it on reading.
  chain.shortValue(impl.patternKind == QvDbHatchImpl::kCustomDefined ? 2 : 1);
  addLoops(chain, impl);
  chain.shortValue(std::int16_t(impl.islandStyle));
  chain.shortValue(std::int16_t(impl.patternKind));
  if (pattern) {
    chain.real(impl.patternAngle);
    chain.real(impl.patternScale);
    chain.shortValue(impl.patternCrossed ? 1 : 0);
    addPatternLines(chain, impl.patternLines);
  }
  // Present only under this condition, which the reader tests again once it has filled the loops.
  // The loops must therefore come earlier in the chain than this item.
  if (impl.hasDerivedLoop()) chain.real(impl.pixelSize);
  chain.longValue(std::int32_t(impl.seedPoints.length()));
  // A seed takes three reals, the last always 0; the reader drops the third.
  for (const QvGePoint2d& seed : impl.seedPoints)
    for (const double value : {seed.x, seed.y, 0.0}) chain.real(value);
  chain.text(kBraceItem, kClose);
  return chain.head();
}

// ---- reading

namespace {

// Walks a chain item by item; a missing item or one of another kind than asked is code 68.
class ChainReader {
 public:
  // The reader stands on the last item consumed, not on the next one, so it is given the item
  // before the first to read. The const is cast away because the same pointer is handed to the
  // filer and returned as a plain one.
  ChainReader(const QvResBuf* before, QvDbDatabase* database) : at_(const_cast<QvResBuf*>(before)), database_(database) {}

  QvResBuf* take(int code) {
    QvResBuf* next = at_ != nullptr ? at_->next().get() : nullptr;
    // The position moves only after the check, so a mismatch leaves the reader on the last good
    // item.
    if (next == nullptr || next->typeCode() != code) qvRaise(eQvInvalidResBuf);
    return at_ = next;
  }
  void skip(int count) {
    for (int i = 0; i < count; ++i) {
      if (at_ == nullptr || !at_->next()) qvRaise(eQvInvalidResBuf);
      at_ = at_->next().get();
    }
  }
  QvString text() { return take(kTextItem)->getString(); }
  std::int16_t shortValue() { return take(kShortItem)->getInt16(); }
  std::int32_t longValue() { return take(kLongItem)->getInt32(); }
  double real() { return take(kRealItem)->getDouble(); }
  // Reads through an extended-data filer from here on.
  template <class Read>
  void filed(Read read) {
    // The filer starts from the same kind of position, the item already consumed, and its final
    // position is taken over so that plain reads go on behind the filed record.
    QvStaticRxObject<HatchXDataFiler> filer(at_, database_);
    read(filer);
    at_ = filer.current();
  }
  QvResBuf* at() const { return at_; }

 private:
  QvResBuf* at_;
  QvDbDatabase* database_;
};

// The item after which the hatch's record begins, or null; tells the form met.
const QvResBuf* findData(const QvResBuf* chain, QvDbHatchImpl& impl) {
  // Depth of open braces. The name "HATCH" counts only outside braces and "R14_HATCH_DATA" only
  // directly inside one pair, so equal texts nested elsewhere are passed over.
  int level = 0;
  for (const QvResBuf* item = chain; item != nullptr; item = item->next().get()) {
    if (item->typeCode() == kBraceItem) {
      const QvString brace = item->getString();
      if (brace.compare(kOpen) == 0) ++level;
      if (brace.compare(kClose) == 0) --level;
      continue;
    }
    if (item->typeCode() != kTextItem) continue;
    const QvString text = item->getString();
    if (level == 0 && text.compare(kPatternSection) == 0) {
      // Cleared here because readLoop only ever sets the flag, when a loop lists sources.
      impl.associative = false;
      impl.solidFill = false;
      // No database is needed, since the head holds no handle to resolve.
      ChainReader head(item, nullptr);
      if (head.take(kBraceItem)->getString().compare(kOpen) != 0 || head.shortValue() != kSectionVersion)
        return nullptr;
      // Passes over the pattern name, which the record repeats.
      head.skip(1);
      impl.patternScale = head.real();
      impl.patternAngle = head.real();
      // From here the braces are not counted: the first text equal to "R14_HATCH_DATA" marks the
      // record, whatever boundary and seed items lie between.
      for (const QvResBuf* rest = head.at()->next().get(); rest != nullptr; rest = rest->next().get())
        if (rest->typeCode() == kTextItem && rest->getString().compare(kDataSection) == 0) return rest;
      return nullptr;
    }
    if (level == 1 && text.compare(kDataSection) == 0) {
      impl.associative = false;
      impl.solidFill = true;
      return item;
    }
  }
  return nullptr;
}

// The name before the comma; the island style of the suffix after it.
void takePatternName(QvDbHatchImpl& impl, const QvString& text) {
  // "ANSI31,_O" gives the name "ANSI31" and the outer style, "ANSI31,_I" the ignore style; an
  // absent or unknown suffix gives the normal one. The style stored after the loops replaces this
  // one in readRecord.
  const int comma = text.findChar(u',');
  if (comma < 0) {
    impl.patternName = text;
    impl.islandStyle = QvDbHatchImpl::kNormal;
    return;
  }
  impl.patternName = text.leftChars(comma);
  const QvString suffix = text.substringFrom(comma + 1);
  impl.islandStyle = suffix.compare(kOuterSuffix) == 0    ? QvDbHatchImpl::kOuter
                     : suffix.compare(kIgnoreSuffix) == 0 ? QvDbHatchImpl::kIgnore
                                                          : QvDbHatchImpl::kNormal;
}

// One loop; false when one of its sources no longer opens.
bool readLoop(ChainReader& in, QvDbHatchImpl& impl, QvDbDatabase* database, QvDbObjectId blockReference, Loop& loop) {
  // Must be read first: isPolyline depends on the flags and decides which items follow.
  loop.loopFlags = in.longValue();
  if (loop.isPolyline()) {
    auto polyline = std::make_unique<QvGePolyline2d>();
    in.filed([&](QvDbDwgFiler& f) { qvReadDwgPolylineLoop(&f, *polyline); });
    loop.takePolyline(std::move(polyline));
  } else {
    const std::int32_t count = in.longValue();
    loop.takeEdges(std::make_unique<QvHatchEdgeList>());
    for (std::int32_t i = 0; i < count; ++i) {
      // The type stands in front of the record as an item of its own and has to be taken before
      // the filer starts.
      const int type = in.shortValue();
      std::unique_ptr<QvGeCurve2d> edge;
      in.filed([&](QvDbDwgFiler& f) { edge = qvReadDwgEdge(&f, type); });
      // An edge that could not be made is left out, so the list can be shorter than count; the
      // list takes over the pointer.
      if (edge) loop.edges->append(edge.release());
    }
  }
  const std::int32_t sources = in.longValue();
  if (sources != 0) impl.associative = true;
  bool kept = true;
  for (std::int32_t i = 0; i < sources; ++i) {
    const QvDbHandle handle = in.take(kHandleItem)->getHandle();
    // Without a database no handle resolves, so every source listed counts as lost.
    const QvDbObjectId id = database != nullptr ? database->idFromHandle(handle) : QvDbObjectId();
    QvDbObjectPtr source = id.isNull() ? QvDbObjectPtr() : id.openObject(kQvDbForRead);
    if (!source) {
      kept = false;
      // Goes on rather than returning, because the remaining handles must still be consumed before
      // the next loop or field can be read.
      continue;
    }
    loop.sourceIds.append(id);
    // solidFill already holds the value from the record, read before the loops. The source is
    // opened for read and has to be upgraded before its reactors change.
    if (impl.solidFill && !blockReference.isNull()) {
      source->upgradeToWrite();
      source->addPersistentReactor(blockReference);
    }
  }
  return kept;
}

void readPatternLines(ChainReader& in, QvArray<QvHatchPatternLine>& lines) {
  // The counterpart of addPatternLines; a count of zero or less reads no lines and leaves the list
  // as it was.
  const std::int16_t count = in.shortValue();
  for (std::int16_t i = 0; i < count; ++i) {
    QvHatchPatternLine line;
    line.angle = in.real();
    line.basePoint.x = in.real();
    line.basePoint.y = in.real();
    line.offset.x = in.real();
    line.offset.y = in.real();
    const std::int16_t dashes = in.shortValue();
    for (std::int16_t d = 0; d < dashes; ++d) line.dashes.append(in.real());
    lines.append(line);
  }
}

void readRecord(ChainReader& in, QvDbHatchImpl& impl, QvDbDatabase* database, QvDbObjectId blockReference) {
  // The handle text and the three axis points, whose values are not used.
  in.skip(4);
  impl.planeElevation = in.real();
  const QvGePoint3d normal = in.take(kPositionItem)->getPoint3d();
  impl.planeNormal = QvGeVector3d(normal.x, normal.y, normal.z);
  takePatternName(impl, in.text());
  impl.solidFill = in.shortValue() != 0;
  const std::int16_t kind = in.shortValue();
  // The coarse kind is checked against the known range before it is stored; the exact one replaces
  // it after the loops.
  if (kind < QvDbHatchImpl::kUserDefined || kind > QvDbHatchImpl::kCustomDefined) qvRaise(eQvInvalidResBuf);
  impl.patternKind = kind;
  const std::int32_t loops = in.longValue();
  // A record must have at least one loop; zero or a negative count is treated as a malformed
  // chain.
  if (loops <= 0) qvRaise(eQvInvalidResBuf);
  bool lost = false;
  for (std::int32_t i = 0; i < loops; ++i) {
    Loop loop;
    if (!readLoop(in, impl, database, blockReference, loop)) lost = true;
    impl.boundaryLoops.append(std::move(loop));
  }
  // One lost source in one loop is enough: the sources of all loops are dropped, so no partly
  // associative hatch remains. With three loops and a single dead handle in the second, the first
  // and third lose their lists too.
  if (impl.associative && lost) {
    impl.associative = false;
    for (std::uint32_t i = 0; i < impl.boundaryLoops.length(); ++i) impl.boundaryLoops.at(i).sourceIds = {};
  }
  impl.islandStyle = in.shortValue();
  impl.patternKind = in.shortValue();
  if (!impl.solidFill) {
    impl.patternAngle = in.real();
    impl.patternScale = in.real();
    impl.patternCrossed = in.shortValue() != 0;
    readPatternLines(in, impl.patternLines);
  }
  // Asked only now because the answer depends on the loops just read; the pixel size has an item
  // only when the condition held on writing.
  if (impl.hasDerivedLoop()) impl.pixelSize = in.real();
  const std::int32_t seeds = in.longValue();
  for (std::int32_t i = 0; i < seeds; ++i) {
    const double x = in.real();
    const double y = in.real();
    in.real();
    impl.seedPoints.append(QvGePoint2d(x, y));
  }
}

}  // namespace

bool qvReadHatchBlockSubstitute(QvDbHatch& hatch, const QvResBuf* chain, QvDbEntity& blockReference,
                                const QvGeTransform3d& blockTransform) {
  try {
    hatch.requireWriteAccess();
    QvDbHatchImpl& impl = *hatch.hatchImpl();
    // Comes before the data are looked for, so even a hatch for which false is returned has
    // already taken these properties.
    impl.copyCommonProperties(*blockReference.entityImpl(), false);
    const QvResBuf* data = findData(chain, impl);
    if (data == nullptr) return false;
    QvDbDatabase* database = blockReference.database();
    ChainReader in(data, database);
    readRecord(in, impl, database, blockReference.objectId());
    // The record holds the geometry as it was when written, so a reference moved or scaled since
    // then passes its transform on to the hatch.
    if (!(blockTransform == QvGeTransform3d())) impl.transformGeometry(blockTransform);
    return true;
  } catch (const QvError&) {
    // Ends up here when the reader meets a missing or wrong item, possibly with some loops already
    // appended; the caller has to discard the hatch.
    return false;
  }
}

namespace {

// The "ACAD" items without the hatch's record: the "HATCH" section of a pattern fill, or the
// braced section holding "R14_HATCH_DATA" of a solid one.
QvResBufPtr withoutHatchRecord(const QvResBuf* chain) {
  QvXDataItems items = qvXDataItemsOf(chain);
  int level = 0;
  // Starts after the application name at index 0, which stays in the chain.
  for (std::size_t at = 1; at < items.size(); ++at) {
    const bool pattern = level == 0 && items[at]->typeCode() == kTextItem && items[at]->getString() == QvString(kPatternSection);
    const bool solid = level == 0 && qvXDataIsBrace(items[at], kOpen) && at + 1 < items.size() &&
                       items[at + 1]->typeCode() == kTextItem && items[at + 1]->getString() == QvString(kDataSection);
    if (pattern || solid) {
      // With "ACAD" at 0, "HATCH" at 1, "{" at 2 and its "}" at 9, the search starts at 2 and end
      // becomes 10, so items 1 to 9 go. A missing closing brace yields items.size(), and the min
      // keeps end from passing it.
      const std::size_t end = std::min(qvXDataClosingBrace(items, pattern ? at + 1 : at) + 1, items.size());
      items.erase(items.begin() + std::ptrdiff_t(at), items.begin() + std::ptrdiff_t(end));
      return qvXDataChainOf(items);
    }
    level += qvXDataIsBrace(items[at], kOpen) ? 1 : qvXDataIsBrace(items[at], kClose) ? -1 : 0;
  }
  return qvXDataChainOf(items);
}

// The block the reference showed ("*X" or "*U"), once nothing shows it: erased with its
// entities, so that a later R13 save does not write it next to the block it makes anew.
void eraseShownBlock(QvDbObjectId blockId) {
  QvDbObjectPtr opened;
  if (blockId.isNull() || blockId.openObjectWithResult(opened, kQvDbForWrite) != eQvOk) return;
  auto* block = dynamic_cast<QvDbBlockTableRecord*>(opened.get());
  // A block still shown by another reference is kept.
  if (block == nullptr || !block->collectReferenceIds().empty()) return;
  const QvString kind = block->recordName().leftChars(2);
  // Only blocks whose names start with "*X" or "*U" are erased; a block of another name stays even
  // when nothing refers to it.
  if (kind.compare(kPatternBlock) != 0 && kind.compare(kSolidBlock) != 0) return;
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step())
    if (QvDbObjectPtr entity = it->objectId().openObject(kQvDbForWrite)) entity->erase(true);
  block->erase(true);
}

}  // namespace

bool qvHatchFromBlockReference(QvDbBlockReference& reference) {
  const QvResBufPtr chain = reference.xData(QvString(kApplication));
  if (!chain) return false;
  const QvSmartPtr<QvDbHatch> hatch = QvDbHatch::newInstance();
  if (!qvReadHatchBlockSubstitute(*hatch, chain.get(), reference, reference.blockTransform())) return false;
  // Taken before the identity moves, for use once the reference has been replaced.
  const QvDbObjectId block = reference.blockTableRecord();
  reference.transferIdentityTo(hatch.get(), true, true);
  // Follows the transfer, which hands over the reference's extended data with the hatch's record
  // still in it; this puts the reduced chain in its place.
  hatch->setXData(withoutHatchRecord(chain.get()).get());
  // Has to come last: before the transfer the reference itself would still count as showing the
  // block.
  eraseShownBlock(block);
  return true;
}

// ---- the save

namespace {


// The "ACAD" items of a boundary entity with hatch listed in their "ASC_BOUNDS" section, just
// before its closing brace; a new section at the end when there is none.
QvResBufPtr withBackReference(const QvResBuf* own, QvDbObjectId hatch) {
  ChainBuilder section;
  section.text(kApplicationItem, kApplication);
  section.text(kTextItem, kBoundsSection);
  section.text(kBraceItem, kOpen);
  section.shortValue(kSectionVersion);
  section.handle(hatch);
  section.text(kBraceItem, kClose);
  const QvXDataItems added = qvXDataItemsOf(section.head().get());
  if (own == nullptr) return qvXDataChainOf(added);
  QvXDataItems items = qvXDataItemsOf(own);
  // The section's items are "ACAD", "ASC_BOUNDS", "{", 19, the handle and "}", so index 4 is the
  // handle. Changing the section above means adjusting this index.
  const QvResBufPtr& reference = added[4];
  for (std::size_t at = 0; at + 1 < items.size(); ++at) {
    if (items[at]->typeCode() != kTextItem || items[at]->getString() != QvString(kBoundsSection) ||
        !qvXDataIsBrace(items[at + 1], kOpen))
      continue;
    const std::size_t close = qvXDataClosingBrace(items, at + 1);
    // No closing brace was found, so there is no place to insert; the search goes on and may end
    // with a new section.
    if (close == items.size()) continue;
    items.insert(items.begin() + std::ptrdiff_t(close), reference);
    return qvXDataChainOf(items);
  }
  // Leaves out the first added item, as the entity's own chain already begins with the application
  // name.
  items.insert(items.end(), added.begin() + 1, added.end());
  return qvXDataChainOf(items);
}

// The hatch leaves its sources' reactors; with an "ASC_BOUNDS" section in its items, every
// source entity points back at it from its own "ACAD" items instead.
void handOverSources(const QvDbHatch& hatch) {
  const QvDbHatchImpl& impl = *hatch.hatchImpl();
  // The same condition under which addPatternSection writes the boundary handles, so the
  // references point both ways or not at all.
  const bool pointBack = !impl.solidFill && impl.associative;
  for (const Loop& loop : impl.boundaryLoops)
    for (const QvDbObjectId id : loop.sourceIds) {
      QvDbObjectPtr source;
      if (id.isNull() || id.openObjectWithResult(source, kQvDbForWrite) != eQvOk) continue;
      source->removePersistentReactor(hatch.objectId());
      if (pointBack && dynamic_cast<QvDbEntity*>(source.get()) != nullptr)
        source->setXData(withBackReference(source->xData(QvString(kApplication)).get(), hatch.objectId()).get());
    }
}

}  // namespace

void qvSaveHatchAsBlockReference(QvDbHatch& hatch, bool keepRoundTrip) {
  QvResBufPtr items;
  if (keepRoundTrip) {
    // Built while the hatch still has its id, which is written into the record, and before its
    // sources are changed.
    items = qvHatchBlockSubstituteXData(hatch);
    handOverSources(hatch);
  }
  QvArray<QvRxObjectPtr> pieces;
  hatch.explode(pieces);  // a hatch that draws nothing leaves an empty block
  const QvSmartPtr<QvDbBlockReference> reference =
      qvReferenceToNewBlock(hatch, pieces, QvString(hatch.hatchImpl()->solidFill ? kSolidBlock : kPatternBlock));
  // Kept because after the transfer this id opens the block reference, which is what the end of
  // the function needs.
  const QvDbObjectId id = hatch.objectId();
  hatch.transferIdentityTo(reference.get(), true, true);
  if (!items) return;
  // After the "ACAD" items the hatch itself had (handed over with its id).
  const QvDbObjectPtr standIn = id.safeOpenObject(kQvDbForWrite);
  if (QvResBufPtr own = standIn->xData(QvString(kApplication))) {
    // Links from the second new item on, since the first is another "ACAD" name and the chain may
    // hold it only once.
    QvResBuf::lastOfChain(own.get())->setNext(items->next().get());
    items = own;
  }
  standIn->setXData(items.get());
}
