/*
 * Resolves and stores the formatting of table cells, rows, columns and the whole table, where -1
 * stands for no particular row or column. The effective getters walk a chain of levels until one
 * marks the property as overridden and end at the table style's cell style; the own and content
 * getters stop earlier. Setters write the value together with its override bit, because a lookup
 * believes the bit and not the value. Merged ranges feed back into the chain, since a covered cell
 * is answered by its range's top-left cell. Getters ask for read access and setters for write
 * access before they touch the shared impl.
 */
#include "kit/db/tables/formatted_table_data.h"

#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/fields/field.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/rx/raise.h"

#include <cmath>
#include <optional>

QV_RX_DEFINE_MEMBERS_NAMED(QvDbFormattedTableData, "AcDbFormattedTableData", QvDbLinkedTableData,
                           QvDbFormattedTableData::constructInstance, kQvDwgVersionR2007, 25, 1152, u"", u"")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbFormattedTableData, QvDbFormattedTableDataImpl)

namespace {

using Impl = QvDbLinkedTableDataImpl;

// One property of a format: its override bit, where it lives, and whether only the table
// format's own override word marks it.
template <class T>
struct Property {
  // The bit has the same meaning in both override words of a format, overrides and
  // contentOverrides, so one constant serves the lookups and the setters.
  std::uint32_t bit;
  // A pointer to member lets the same templates read the value from a content, a cell, a row, the
  // table or a style record.
  T QvTableFormat::*member;
  bool tableWordOnly = false;
};

// Each constant ties a bit to its member. A wrong pairing would still compile wherever the types
// agree, and would make lookups test one property and return another.
const Property<double> kRotation{kQvFormatRotation, &QvTableFormat::rotation};
const Property<std::int32_t> kAlignment{kQvFormatAlignment, &QvTableFormat::alignment};
const Property<QvCmColor> kContentColor{kQvFormatContentColor, &QvTableFormat::textColor};
const Property<QvDbObjectId> kTextStyle{kQvFormatTextStyle, &QvTableFormat::textStyleId};
const Property<double> kTextHeight{kQvFormatTextHeight, &QvTableFormat::textHeight};
const Property<double> kScale{kQvFormatBlockScale, &QvTableFormat::scale};
// The background is marked by the overrides word alone, so a contentOverrides bit does not make a
// level count as having a fill, even at the first step.
const Property<QvCmColor> kBackground{kQvFormatBackgroundColor, &QvTableFormat::fillColor, true};

// Decides whether a level marks the property. The overrides word counts at every step, the
// contentOverrides word only at the first one, and a null format sets nothing, so callers can pass
// a missing level straight in. For example, a row format with only the contentOverrides bit
// answers when the row itself is asked, but is passed over when one of its cells is.
template <class T>
bool sets(const QvTableFormat* format, const Property<T>& property, bool firstStep) {
  if (format == nullptr) return false;
  if ((format->overrides & property.bit) != 0) return true;
  return firstStep && !property.tableWordOnly && (format->contentOverrides & property.bit) != 0;
}

// Turns a missing level into an invalid input error. Callers here pass content -1 for the cell's
// own format and 0 for the level whose first content comes first, so the two can give different
// formats for one cell.
QvTableFormat& formatOrInvalid(Impl& impl, std::int32_t row, std::int32_t column, std::int32_t content) {
  QvTableFormat* format = impl.formatAt(row, column, content);
  if (format == nullptr) qvRaise(eQvInvalidInput);
  return *format;
}

// What read answers of the table style's cell style for (row, column), a default format when
// it names none: the record is read where the style holds it, the style open meanwhile.
template <class Read>
auto readStyleFormat(Impl& impl, std::int32_t row, std::int32_t column, Read&& read) {
  // This pointer has to outlive the call to read, because record points into the style. For the
  // same reason read should answer by value and not keep a reference to the format.
  const QvDbTableStyleSmartPtr style = impl.openTableStyle();
  const QvCellStyleRecord* record = qvCellStyleById(*style, impl.cellStyleIdAt(row, column));
  // With no matching record the answer comes from a default-constructed format, so the chain ends
  // with a value and not with an error.
  return record == nullptr ? read(QvTableFormat()) : read(*record);
}

// The value of property in the cell's style format (readStyleFormat's record).
template <class T, class Member>
T styleValueOf(Impl& impl, std::int32_t row, std::int32_t column, Member member) {
  // The explicit return type copies the member out while the style is still held open.
  return readStyleFormat(impl, row, column, [&](const QvTableFormat& format) -> T { return format.*member; });
}

// Declared ahead of its definition with the merge methods below, because the chain needs it first.
const QvTableCellRange* rangeHolding(const Impl& impl, std::int32_t row, std::int32_t column);

// A merged cell answers for the top-left cell of its range.
void mergedToTopLeft(const Impl& impl, std::int32_t& row, std::int32_t& column) {
  // A negative index names a whole row, column or table, which no merged range stands in for.
  if (row < 0 || column < 0) return;
  const QvTableCellRange* range = rangeHolding(impl, row, column);
  if (range == nullptr) return;
  // Both indexes are replaced in the caller, so every later step, the cell style included, works
  // on the top-left cell. With a range over rows 1 to 2 and columns 3 to 4, cell (2, 4) becomes
  // (1, 3).
  row = range->topRow;
  column = range->leftColumn;
}

// The chain: the level (its first content first), the cell's own format, the row's, the
// table's, then the table style's cell style.
// The text height a format gives at the first step: its text style's fixed height, else its
// own height; none when both are 0 or the format neither sets a height nor names a style.
std::optional<double> firstTextHeight(const QvTableFormat& format, const Property<double>&) {
  // Heights whose size is at or below this count as 0, meaning not fixed.
  constexpr double kZero = 1e-10;
  // A style named without any height bit is enough to go on, since the style may fix the height
  // itself.
  if (!sets(&format, kTextHeight, true) && format.textStyleId.isNull()) return std::nullopt;
  if (!format.textStyleId.isNull()) {
    // The style is opened for reading, and an id that leads to another class of object raises an
    // error and does not fall through to the format's own height.
    QvDbObjectPtr object = format.textStyleId.safeOpenObject(kQvDbForRead);
    QvSmartPtr<QvDbTextStyleTableRecord> style = QvSmartPtr<QvDbTextStyleTableRecord>::cast(object.get());
    if (style.get() == nullptr)
      throw QvError_NotThatKindOfClass(object->runtimeClass(), QvDbTextStyleTableRecord::staticClass());
    // A fixed style height wins over the format's own: with a style of 2.5 and an own height of 4
    // the answer is 2.5, while a style of 0 gives 4.
    if (std::abs(style->textSize()) > kZero) return style->textSize();
  }
  // This height is taken even when no bit marks it, as long as the format names a text style.
  if (std::abs(format.textHeight) > kZero) return format.textHeight;
  return std::nullopt;
}

// The value the first step takes from a format that sets the property (either word).
template <class T>
std::optional<T> setValue(const QvTableFormat& format, const Property<T>& property) {
  if (sets(&format, property, true)) return format.*property.member;
  return std::nullopt;
}
// The first step is replaceable because the text height depends on two properties at once, while
// the others need only their own bit.
template <class T>
using FirstStep = std::optional<T> (*)(const QvTableFormat&, const Property<T>&);

// Walks the chain and returns the first value found. For cell (2, 3) it asks the first content's
// level, the cell's own format, row 2, the table and then the cell style. The format of column 3
// is not among these steps. Nothing is written, so a value that comes from a lower level stays
// unmarked on the upper ones.
template <class T>
T lookUp(Impl& impl, std::int32_t row, std::int32_t column, const Property<T>& property,
         FirstStep<T> step = setValue<T>) {
  mergedToTopLeft(impl, row, column);
  const QvTableFormat& first = formatOrInvalid(impl, row, column, 0);
  // Only this step goes through the replaceable function; the later ones test the overrides word
  // alone and take the plain member.
  if (const std::optional<T> value = step(first, property)) return *value;
  // A row or the table has no cell or row level beneath it and goes on below.
  if (column != -1) {
    // For a column the row index is -1, so there is no cell format to ask and the row step is
    // asked with -1 for both indexes.
    if (row != -1) {
      const QvTableFormat* own = impl.formatAt(row, column, -1);
      if (sets(own, property, false)) return own->*property.member;
    }
    const QvTableFormat* rowFormat = impl.formatAt(row, -1, 0);
    if (sets(rowFormat, property, false)) return rowFormat->*property.member;
  }
  // With row -1 this step is skipped; a row and a cell both reach the table here.
  if (row != -1 && sets(&impl.tableFormat, property, false)) return impl.tableFormat.*property.member;
  return styleValueOf<T>(impl, row, column, property.member);
}

// Sets both override words, so the value is found whether this level is asked first or as a later
// step, where only overrides counts. It also marks the format as present.
template <class T>
void setOnLevel(QvTableFormat& format, const Property<T>& property, const T& value) {
  format.*property.member = value;
  format.overrides |= property.bit;
  format.contentOverrides |= property.bit;
  format.formatPresent = 1;
}

// A negative content index turns into a very large unsigned number, so the one comparison with the
// size rejects both ends. The reference points into the cell's contents and holds only until those
// are changed.
QvCellContentRecord& contentOrInvalid(Impl& impl, std::int32_t row, std::int32_t column, std::int32_t content) {
  QvTableCellRecord* cell = impl.cellAt(row, column);
  if (cell == nullptr || std::uint32_t(content) >= cell->contents.size()) qvRaise(eQvInvalidInput);
  return cell->contents[std::size_t(content)];
}

// Marks the contentOverrides word only, and leaves overrides and formatPresent as they were. The
// value therefore belongs to this one content and counts for the chain only where the first step
// reads this format.
template <class T>
void setOnContent(Impl& impl, std::int32_t row, std::int32_t column, std::int32_t content, const Property<T>& property,
                  const T& value) {
  QvTableFormat& format = contentOrInvalid(impl, row, column, content).format;
  format.*property.member = value;
  format.contentOverrides |= property.bit;
}

// Bounds are inclusive, so ranges that share a single cell overlap. Rows 0 to 1 and rows 1 to 2
// meet in row 1, while rows 0 to 1 and rows 2 to 3 do not, because 2 <= 1 fails.
bool overlaps(const QvTableCellRange& a, const QvTableCellRange& b) {
  return a.topRow <= b.bottomRow && b.topRow <= a.bottomRow && a.leftColumn <= b.rightColumn &&
         b.leftColumn <= a.rightColumn;
}

}  // namespace

// ---- the chain

double QvDbFormattedTableData::effectiveRotation(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return lookUp(*formattedImpl(), row, column, kRotation);
}

std::int32_t QvDbFormattedTableData::effectiveAlignment(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return lookUp(*formattedImpl(), row, column, kAlignment);
}

QvCmColor QvDbFormattedTableData::effectiveContentColor(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return lookUp(*formattedImpl(), row, column, kContentColor);
}

QvDbObjectId QvDbFormattedTableData::effectiveTextStyle(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return lookUp(*formattedImpl(), row, column, kTextStyle);
}

// The special first step applies to the first level only; further down, a height has to be marked
// in overrides to be taken and the text style there is not consulted.
double QvDbFormattedTableData::effectiveTextHeight(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return lookUp(*formattedImpl(), row, column, kTextHeight, firstTextHeight);
}

QvCmColor QvDbFormattedTableData::effectiveBackgroundColor(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return lookUp(*formattedImpl(), row, column, kBackground);
}

// ---- setters

void QvDbFormattedTableData::assignRotation(std::int32_t row, std::int32_t column, double rotation) {
  requireWriteAccess();
  setOnLevel(formatOrInvalid(*formattedImpl(), row, column, 0), kRotation, rotation);
}

// Alignment goes to the cell's own format (content -1), not to the first content as rotation does.
// The chain still finds it at its second step, unless the first content's level marks an alignment
// of its own.
void QvDbFormattedTableData::assignAlignment(std::int32_t row, std::int32_t column, std::int32_t alignment) {
  requireWriteAccess();
  setOnLevel(formatOrInvalid(*formattedImpl(), row, column, -1), kAlignment, alignment);
}

void QvDbFormattedTableData::assignContentColor(std::int32_t row, std::int32_t column, const QvCmColor& color) {
  requireWriteAccess();
  setOnLevel(formatOrInvalid(*formattedImpl(), row, column, 0), kContentColor, color);
}

void QvDbFormattedTableData::assignTextStyle(std::int32_t row, std::int32_t column, QvDbObjectId textStyleId) {
  requireWriteAccess();
  setOnLevel(formatOrInvalid(*formattedImpl(), row, column, 0), kTextStyle, textStyleId);
}

void QvDbFormattedTableData::assignTextHeight(std::int32_t row, std::int32_t column, double height) {
  requireWriteAccess();
  setOnLevel(formatOrInvalid(*formattedImpl(), row, column, 0), kTextHeight, height);
}

// Stores the color on the cell's own format and derives the fill switch from it. A color of method
// none means no fill override, so the cell then goes back to what its row, table or style gives.
void QvDbFormattedTableData::assignBackgroundColor(std::int32_t row, std::int32_t column, const QvCmColor& color) {
  requireWriteAccess();
  QvTableFormat& format = formatOrInvalid(*formattedImpl(), row, column, -1);
  setOnLevel(format, kBackground, color);
  format.fillOn = color.colorMethod() != kQvColorNone;
  if (format.fillOn) return;
  // The bits set a moment ago are taken back, otherwise the lookup would stop here and return the
  // empty color. The stored color and formatPresent stay as set.
  format.overrides &= ~kQvFormatBackgroundColor;
  format.contentOverrides &= ~kQvFormatBackgroundColor;
}

void QvDbFormattedTableData::assignContentRotation(std::int32_t row, std::int32_t column, std::int32_t content,
                                                   double rotation) {
  requireWriteAccess();
  setOnContent(*formattedImpl(), row, column, content, kRotation, rotation);
}

void QvDbFormattedTableData::assignContentTextHeightAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                                       double height) {
  requireWriteAccess();
  setOnContent(*formattedImpl(), row, column, content, kTextHeight, height);
}

// ---- merged ranges

void QvDbFormattedTableData::addMergeRange(const QvTableCellRange& range) {
  requireWriteAccess();
  Impl& impl = *formattedImpl();
  const bool inGrid = range.topRow >= 0 && range.leftColumn >= 0 && range.topRow <= range.bottomRow &&
                      range.leftColumn <= range.rightColumn && range.bottomRow < impl.rowTotal() &&
                      range.rightColumn < impl.columnTotal();
  if (!inGrid) qvRaise(eQvInvalidInput);
  // Keeping the ranges apart is what lets rangeHolding stop at the first match, whatever the order
  // of the list.
  for (const QvTableCellRange& held : impl.mergeRanges)
    if (overlaps(held, range)) qvRaise(eQvInvalidInput);
  impl.mergeRanges.push_back(range);
}

void QvDbFormattedTableData::removeMergeRange(const QvTableCellRange& range) {
  requireWriteAccess();
  std::erase_if(formattedImpl()->mergeRanges, [&](const QvTableCellRange& held) {
    return held.topRow == range.topRow && held.bottomRow == range.bottomRow && held.leftColumn == range.leftColumn &&
           held.rightColumn >= range.rightColumn;
  });
}

namespace {

// Returns a pointer into the list of ranges, so it must not be kept across an addition or a
// removal. Null means that the cell is in no range.
const QvTableCellRange* rangeHolding(const Impl& impl, std::int32_t row, std::int32_t column) {
  for (const QvTableCellRange& range : impl.mergeRanges)
    if (range.topRow <= row && row <= range.bottomRow && range.leftColumn <= column && column <= range.rightColumn)
      return &range;
  return nullptr;
}

}  // namespace

bool QvDbFormattedTableData::isInMergeRange(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return rangeHolding(*formattedImpl(), row, column) != nullptr;
}

// A cell outside every range gets a default-constructed range, so callers that need to tell the
// cases apart should ask isInMergeRange.
QvTableCellRange QvDbFormattedTableData::mergeRangeOf(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  const QvTableCellRange* range = rangeHolding(*formattedImpl(), row, column);
  return range == nullptr ? QvTableCellRange() : *range;
}

std::vector<QvTableCellRange> QvDbFormattedTableData::mergeRanges() const {
  requireReadAccess();
  return formattedImpl()->mergeRanges;
}


// ---- a level's own values

namespace {

// A scale whose size does not exceed this counts as not given.
constexpr double kNoScale = 1e-10;

// The value of a level's first format when it sets the property, else, for a cell, of its own
// format when that sets it (its override word), else none.
template <class T>
std::optional<T> ownValueOf(Impl& impl, std::int32_t row, std::int32_t column, std::int32_t content,
                            const Property<T>& property, bool (*counts)(const T&)) {
  // The merged range is not consulted here, unlike in lookUp: a covered cell answers from its own
  // formats.
  const QvTableFormat& first = formatOrInvalid(impl, row, column, content);
  // The value must be marked and also pass counts. A scale marked with the value 0 fails the
  // second test, so the search moves to the cell's own format, and the getters end at 1.0 if that
  // has none either.
  if (sets(&first, property, true) && counts(first.*property.member)) return first.*property.member;
  // A row, a column or the table has no separate cell format, so its search ends after the first
  // level.
  if (row == -1 || column == -1) return std::nullopt;
  const QvTableFormat* own = impl.formatAt(row, column, -1);
  if (own != nullptr && (own->overrides & property.bit) != 0 && counts(own->*property.member)) return own->*property.member;
  return std::nullopt;
}
// The test for properties whose every value is meaningful, such as a rotation of 0.
template <class T>
bool always(const T&) {
  return true;
}
bool aScale(const double& scale) { return std::abs(scale) > kNoScale; }

// Content k's own value when its content part sets it, else its cell style's.
template <class T>
T contentValue(Impl& impl, std::int32_t row, std::int32_t column, std::int32_t content, const Property<T>& property) {
  // Goes from the content directly to the cell style, without asking the cell, the row or the
  // table. It tests contentOverrides alone, so a bit in overrides does not count here.
  const QvTableFormat& format = contentOrInvalid(impl, row, column, content).format;
  if ((format.contentOverrides & property.bit) != 0) return format.*property.member;
  return styleValueOf<T>(impl, row, column, property.member);
}

}  // namespace

double QvDbFormattedTableData::ownRotation(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return ownValueOf(*formattedImpl(), row, column, 0, kRotation, always<double>).value_or(0.0);
}

double QvDbFormattedTableData::ownScale(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return ownValueOf(*formattedImpl(), row, column, 0, kScale, aScale).value_or(1.0);
}

// A content without a usable scale takes the one on the cell's own format before the default of
// 1.0, so two unmarked contents of a cell share it.
double QvDbFormattedTableData::contentScale(std::int32_t row, std::int32_t column, std::int32_t content) const {
  requireReadAccess();
  return ownValueOf(*formattedImpl(), row, column, content, kScale, aScale).value_or(1.0);
}

double QvDbFormattedTableData::contentRotation(std::int32_t row, std::int32_t column, std::int32_t content) const {
  requireReadAccess();
  return ownValueOf(*formattedImpl(), row, column, content, kRotation, always<double>).value_or(0.0);
}

QvCmColor QvDbFormattedTableData::contentColorAt(std::int32_t row, std::int32_t column, std::int32_t content) const {
  requireReadAccess();
  return contentValue(*formattedImpl(), row, column, content, kContentColor);
}

QvDbObjectId QvDbFormattedTableData::contentTextStyleAt(std::int32_t row, std::int32_t column,
                                                        std::int32_t content) const {
  requireReadAccess();
  return contentValue(*formattedImpl(), row, column, content, kTextStyle);
}

double QvDbFormattedTableData::contentTextHeightAt(std::int32_t row, std::int32_t column, std::int32_t content) const {
  requireReadAccess();
  return contentValue(*formattedImpl(), row, column, content, kTextHeight);
}

void QvDbFormattedTableData::assignScale(std::int32_t row, std::int32_t column, double scale) {
  requireWriteAccess();
  QvTableFormat& format = formatOrInvalid(*formattedImpl(), row, column, 0);
  // setOnLevel would mark the format as present; the earlier value is put back so that setting a
  // scale leaves that word as it was.
  const std::int16_t present = format.formatPresent;
  setOnLevel(format, kScale, scale);
  format.formatPresent = present;
}

void QvDbFormattedTableData::assignContentScale(std::int32_t row, std::int32_t column, std::int32_t content,
                                                double scale) {
  requireWriteAccess();
  setOnContent(*formattedImpl(), row, column, content, kScale, scale);
}

void QvDbFormattedTableData::assignContentColorAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                                  const QvCmColor& color) {
  requireWriteAccess();
  setOnContent(*formattedImpl(), row, column, content, kContentColor, color);
}

void QvDbFormattedTableData::assignContentTextStyleAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                                      QvDbObjectId textStyleId) {
  requireWriteAccess();
  setOnContent(*formattedImpl(), row, column, content, kTextStyle, textStyleId);
}

// ---- auto scale

namespace {

bool autoScaleOf(const QvTableFormat& format) { return (format.contentFlags & kQvFormatAutoScale) != 0; }

// The flag and its override bit move together: switching on sets both, switching off clears both,
// so off means not overridden and not an explicit no. Content that is not a block raises before
// anything is changed.
void setAutoScale(QvCellContentRecord& content, bool on) {
  if (content.kind != kQvContentBlock) qvRaise(eQvInvalidInput);
  const std::uint32_t bit = kQvFormatAutoScale;
  content.format.contentFlags = on ? content.format.contentFlags | bit : content.format.contentFlags & ~bit;
  content.format.contentOverrides = on ? content.format.contentOverrides | bit : content.format.contentOverrides & ~bit;
}

}  // namespace

// Content that is not a block answers false here, where the setter raises.
bool QvDbFormattedTableData::contentAutoScale(std::int32_t row, std::int32_t column, std::int32_t content) const {
  requireReadAccess();
  const QvCellContentRecord& record = contentOrInvalid(row, column, content);
  return record.kind == kQvContentBlock && autoScaleOf(record.format);
}

bool QvDbFormattedTableData::ownAutoScale(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  Impl& impl = *formattedImpl();
  const QvTableFormat* format = &formatOrInvalid(impl, row, column, 0);
  // The override bit is looked for in contentOverrides, first on the first content's level and
  // then on the cell's own format. The flag itself is then read from the level that carried the
  // bit, so a flag without its bit is ignored.
  if ((format->contentOverrides & kQvFormatAutoScale) == 0) {
    if (row == -1 || column == -1) return false;
    format = impl.formatAt(row, column, -1);
    if ((format->contentOverrides & kQvFormatAutoScale) == 0) return false;
  }
  return autoScaleOf(*format);
}

void QvDbFormattedTableData::assignContentAutoScale(std::int32_t row, std::int32_t column, std::int32_t content,
                                                    bool on) {
  requireWriteAccess();
  setAutoScale(contentOrInvalid(row, column, content), on);
}

void QvDbFormattedTableData::assignAutoScale(std::int32_t row, std::int32_t column, bool on) {
  requireWriteAccess();
  // Only the first content is changed, and the failure code asked for here is an invalid index,
  // not the invalid input used for most other failures.
  setAutoScale(firstContentOr(row, column, eQvInvalidIndex), on);
}

// ---- the cell's own words

bool QvDbFormattedTableData::formatStateIsClear(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  constexpr std::uint32_t kFormatStateBits = 0x10 | 0x20;
  // Either of the two bits is enough to make the answer false.
  return (cellOrInvalid(row, column).state & kFormatStateBits) == 0;
}

std::int32_t QvDbFormattedTableData::contentLayoutOfCell(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return std::int32_t(cellOrInvalid(row, column).format.layoutValue);
}

void QvDbFormattedTableData::assignContentLayoutOfCell(std::int32_t row, std::int32_t column, std::int32_t layout) {
  requireWriteAccess();
  cellOrInvalid(row, column).format.layoutValue = std::uint32_t(layout);
}

bool QvDbFormattedTableData::flowsUpwards() const {
  requireReadAccess();
  const QvTableFormat& format = formattedImpl()->tableFormat;
  // The flag counts only once the table format is present, so a flag held in an absent format
  // reads as false.
  return format.formatPresent != 0 && (format.propertyFlags & kQvFormatFlowUpwards) != 0;
}

// Keeps the flag and its override bit equal, so switching off also drops the override. The format
// is marked present in both cases, which flowsUpwards needs to see the flag.
void QvDbFormattedTableData::assignFlowUpwards(bool upwards) {
  requireWriteAccess();
  QvTableFormat& format = formattedImpl()->tableFormat;
  const std::uint32_t bit = kQvFormatFlowUpwards;
  format.propertyFlags = upwards ? format.propertyFlags | bit : format.propertyFlags & ~bit;
  format.overrides = upwards ? format.overrides | bit : format.overrides & ~bit;
  format.formatPresent = 1;
}

// ---- margins

namespace {

// The margin of format the lowest bit of mask names; none without margins or such a bit.
std::optional<double> marginOf(const QvTableFormat* format, std::uint32_t mask) {
  // One presence flag covers all margins of a format, so a level either answers for any margin or
  // for none.
  if (format == nullptr || format->marginsPresent == 0) return std::nullopt;
  // Going up from bit 0 makes the lowest bit win: a mask of 6 has bits 1 and 2 and gives
  // margins[1].
  for (std::size_t i = 0; i < format->margins.size(); ++i)
    if ((mask & (1u << i)) != 0) return format->margins[i];
  return std::nullopt;
}

// A cell style's margin: only for a mask of one bit.
double styleMarginOf(const QvTableFormat& style, std::uint32_t mask) {
  // A mask that names no single margin has a negative index and gives 0.0, while marginOf would
  // take its lowest bit.
  const int index = qvGridKindIndex(mask);
  return index < 0 ? 0.0 : style.margins[std::size_t(index)];
}

}  // namespace

// Asks the level's own format, then the row's, then the cell style. Only a cell and the whole
// table have a style to end at, so a row or a column without margins of its own raises invalid
// input.
double QvDbFormattedTableData::effectiveMargin(std::int32_t row, std::int32_t column, std::uint32_t mask) const {
  requireReadAccess();
  Impl& impl = *formattedImpl();
  if (const std::optional<double> own = marginOf(&formatOrInvalid(impl, row, column, -1), mask)) return *own;
  if (row == -1) {
    if (column != -1) qvRaise(eQvInvalidInput);
    // The whole table ends at the style's record named Table, not at a style looked up by cell
    // position.
    const QvCellStyleRecord* table = impl.openTableStyle()->cellStyleRecord(QvString(u"Table"));
    return table == nullptr ? 0.0 : styleMarginOf(*table, mask);
  }
  if (const std::optional<double> ofRow = marginOf(impl.formatAt(row, -1, -1), mask)) return *ofRow;
  if (column == -1) qvRaise(eQvInvalidInput);
  return readStyleFormat(impl, row, column, [&](const QvTableFormat& style) { return styleMarginOf(style, mask); });
}

// Writes the same margin to each one the mask names; higher bits are ignored. Marking the format
// present makes it answer for the margins not named too, with whatever values they hold.
void QvDbFormattedTableData::assignMargins(std::int32_t row, std::int32_t column, std::uint32_t mask, double margin) {
  requireWriteAccess();
  QvTableFormat& format = formatOrInvalid(*formattedImpl(), row, column, -1);
  for (std::size_t i = 0; i < format.margins.size(); ++i)
    if ((mask & (1u << i)) != 0) format.margins[i] = margin;
  format.marginsPresent = 1;
}

// ---- grid lines

namespace {

// The grid counterpart of Property. It needs two member pointers because a value lives in a line
// of a format and also travels in a QvGridProperties record, and the same bit serves the line's
// overrides and the record's mask.
template <class T>
struct GridProperty {
  std::uint32_t bit;
  T QvGridFormat::*line;
  T QvGridProperties::*record;
};

const GridProperty<std::int32_t> kLineStyle{kQvGridLineStyleSet, &QvGridFormat::lineStyle, &QvGridProperties::lineStyle};
const GridProperty<std::int32_t> kLineWeight{kQvGridLineWeightSet, &QvGridFormat::lineweight,
                                             &QvGridProperties::lineweight};
const GridProperty<QvDbObjectId> kLinetype{kQvGridLinetypeSet, &QvGridFormat::linetypeId, &QvGridProperties::linetypeId};
const GridProperty<QvCmColor> kGridColor{kQvGridColorSet, &QvGridFormat::color, &QvGridProperties::color};
const GridProperty<std::int32_t> kVisibility{kQvGridVisibilitySet, &QvGridFormat::visibility,
                                             &QvGridProperties::visibility};
const GridProperty<double> kSpacing{kQvGridSpacingSet, &QvGridFormat::doubleLineSpacing,
                                    &QvGridProperties::doubleLineSpacing};

constexpr std::uint32_t kEdges[] = {1, 2, 4, 8, 16, 32};

// The edge picks a single line of the level; when the level or the line is missing, this raises
// invalid input.
QvGridFormat& lineOrInvalid(Impl& impl, std::int32_t row, std::int32_t column, std::uint32_t edge) {
  QvGridFormat* line = impl.gridFormatAt(row, column, edge);
  if (line == nullptr) qvRaise(eQvInvalidInput);
  return *line;
}

template <class T>
bool setsLine(const QvGridFormat* line, const GridProperty<T>& property) {
  return line != nullptr && (line->overrides & property.bit) != 0;
}

// Finds a line property along its own chain: the level's line, the neighbour's line on the same
// edge, the row's line, then the cell style. The neighbour comes early because two adjoining cells
// share one drawn line, which may have been set from either side. Merged ranges are not consulted.
template <class T>
T gridLookUp(Impl& impl, std::int32_t row, std::int32_t column, std::uint32_t edge, const GridProperty<T>& property) {
  const QvGridFormat& own = lineOrInvalid(impl, row, column, edge);
  if (setsLine(&own, property)) return own.*property.line;
  // Only a cell has neighbours: a row, a column or the table steps to its row's line.
  if (row >= 0 && column >= 0) {
    // Copies are handed over so that row and column still name the asked cell in the steps below.
    std::int32_t nextRow = row, nextColumn = column;
    const QvGridFormat* facing = impl.neighbourGridFormat(nextRow, nextColumn, edge);
    if (setsLine(facing, property)) return facing->*property.line;
  }
  const QvGridFormat* ofRow = impl.gridFormatAt(row, -1, edge);
  if (setsLine(ofRow, property)) return ofRow->*property.line;
  return readStyleFormat(impl, row, column, [&](const QvTableFormat& style) -> T {
    const QvGridFormat* ofStyle = qvGridFormatOf(style, edge);
    // A style without that line gives the member of a default-constructed line.
    return ofStyle == nullptr ? QvGridFormat().*property.line : ofStyle->*property.line;
  });
}

// Writes the value and its bit to each named line of this level only. A neighbour's line on the
// same edge is left alone, and gridLookUp reaches this one from the other side as long as the
// neighbour has not set its own.
template <class T>
void setLines(Impl& impl, std::int32_t row, std::int32_t column, std::uint32_t edges, const GridProperty<T>& property,
              const T& value) {
  for (std::uint32_t edge : kEdges) {
    if ((edges & edge) == 0) continue;
    QvGridFormat& line = lineOrInvalid(impl, row, column, edge);
    line.*property.line = value;
    line.overrides |= property.bit;
    line.present = true;
  }
}

// Each member of a grid properties record with its getter's lookup.
template <class T>
void fillMember(Impl& impl, std::int32_t row, std::int32_t column, std::uint32_t edge, const GridProperty<T>& property,
                QvGridProperties& properties) {
  // The mask is an input: members whose bit is not in it keep what the caller put there.
  if ((properties.mask & property.bit) != 0) properties.*property.record = gridLookUp(impl, row, column, edge, property);
}
template <class T>
void copyMember(QvGridFormat& line, const GridProperty<T>& property, const QvGridProperties& properties) {
  // A member outside the mask leaves both the line's value and its override bit untouched, so a
  // record can change one property without disturbing the rest.
  if ((properties.mask & property.bit) == 0) return;
  line.*property.line = properties.*property.record;
  line.overrides |= property.bit;
}

}  // namespace

// Generates a getter and a setter for each grid property. The getter takes one edge, while the
// setter takes a mask of edges and writes every line it names.
#define QV_GRID_ACCESSORS(Type, Argument, getter, setter, property)                                                       \
  Type QvDbFormattedTableData::getter(std::int32_t row, std::int32_t column, std::uint32_t edge) const {          \
    requireReadAccess();                                                                                          \
    return gridLookUp(*formattedImpl(), row, column, edge, property);                                             \
  }                                                                                                               \
  void QvDbFormattedTableData::setter(std::int32_t row, std::int32_t column, std::uint32_t edges, Argument v) {   \
    requireWriteAccess();                                                                                         \
    setLines(*formattedImpl(), row, column, edges, property, v);                                                  \
  }
QV_GRID_ACCESSORS(std::int32_t, std::int32_t, effectiveGridLineStyle, assignGridLineStyle, kLineStyle)
QV_GRID_ACCESSORS(std::int32_t, std::int32_t, effectiveGridLineWeight, assignGridLineWeight, kLineWeight)
QV_GRID_ACCESSORS(QvDbObjectId, QvDbObjectId, effectiveGridLinetype, assignGridLinetype, kLinetype)
QV_GRID_ACCESSORS(QvCmColor, const QvCmColor&, effectiveGridColor, assignGridColor, kGridColor)
QV_GRID_ACCESSORS(std::int32_t, std::int32_t, effectiveGridVisibility, assignGridVisibility, kVisibility)
QV_GRID_ACCESSORS(double, double, effectiveGridSpacing, assignGridSpacing, kSpacing)
#undef QV_GRID_ACCESSORS

void QvDbFormattedTableData::effectiveGridProperties(std::int32_t row, std::int32_t column, std::uint32_t edge,
                                                     QvGridProperties& properties) const {
  requireReadAccess();
  Impl& impl = *formattedImpl();
  // A missing line leaves the record as it was, where the single getters would raise.
  if (impl.gridFormatAt(row, column, edge) == nullptr) return;
  fillMember(impl, row, column, edge, kGridColor, properties);
  fillMember(impl, row, column, edge, kSpacing, properties);
  fillMember(impl, row, column, edge, kLineStyle, properties);
  fillMember(impl, row, column, edge, kLineWeight, properties);
  fillMember(impl, row, column, edge, kVisibility, properties);
  fillMember(impl, row, column, edge, kLinetype, properties);
}

void QvDbFormattedTableData::assignGridProperties(std::int32_t row, std::int32_t column, std::uint32_t edges,
                                                  const QvGridProperties& properties) {
  requireWriteAccess();
  for (std::uint32_t edge : kEdges) {
    if ((edges & edge) == 0) continue;
    QvGridFormat& line = lineOrInvalid(*formattedImpl(), row, column, edge);
    copyMember(line, kLineStyle, properties);
    copyMember(line, kLineWeight, properties);
    copyMember(line, kLinetype, properties);
    copyMember(line, kGridColor, properties);
    copyMember(line, kVisibility, properties);
    copyMember(line, kSpacing, properties);
    // Named lines become present even when the record's mask is empty and nothing was copied.
    line.present = true;
  }
}

// Both ends are inclusive, and a range with its corners reversed does nothing. Write access is
// asked for in each call, and a missing cell raises there, after the cells before it have been
// changed.
void QvDbFormattedTableData::assignGridPropertiesInRange(const QvTableCellRange& range, std::uint32_t edges,
                                                         const QvGridProperties& properties) {
  for (std::int32_t row = range.topRow; row <= range.bottomRow; ++row)
    for (std::int32_t column = range.leftColumn; column <= range.rightColumn; ++column)
      assignGridProperties(row, column, edges, properties);
}

// ---- override words

std::uint32_t QvDbFormattedTableData::gridOverrideFlags(std::int32_t row, std::int32_t column,
                                                        std::uint32_t edge) const {
  requireReadAccess();
  return lineOrInvalid(*formattedImpl(), row, column, edge).overrides;
}

// Adds bits without a value, so the line then answers with what it already holds. A missing line
// is passed over silently, while gridOverrideFlags raises for it.
void QvDbFormattedTableData::addGridOverrideFlags(std::int32_t row, std::int32_t column, std::uint32_t edge,
                                                  std::uint32_t bits) {
  requireWriteAccess();
  if (QvGridFormat* line = formattedImpl()->gridFormatAt(row, column, edge)) line->overrides |= bits;
}

std::uint32_t QvDbFormattedTableData::overrideFlags(std::int32_t row, std::int32_t column) const {
  requireReadAccess();
  return formatOrInvalid(*formattedImpl(), row, column, 0).overrides;
}

// Only the overrides word gains the bits, which is the word every step of the chain tests. A
// missing level is ignored.
void QvDbFormattedTableData::addOverrideFlags(std::int32_t row, std::int32_t column, std::uint32_t bits) {
  requireWriteAccess();
  if (QvTableFormat* format = formattedImpl()->formatAt(row, column, 0)) format->overrides |= bits;
}

// Only overrides is zeroed. The stored values and contentOverrides stay, so properties marked
// there still count when this level is the first step.
void QvDbFormattedTableData::clearOverrideFlags(std::int32_t row, std::int32_t column) {
  requireWriteAccess();
  formatOrInvalid(*formattedImpl(), row, column, 0).overrides = 0;
}

// ---- field contents

void QvDbFormattedTableData::assignFieldContentAt(std::int32_t row, std::int32_t column, std::int32_t content,
                                                  QvDbObjectId fieldId, std::int32_t apply) {
  requireWriteAccess();
  Impl& impl = *formattedImpl();
  QvCellContentRecord& record = contentOrInvalid(row, column, content);
  record.kind = kQvContentField;
  record.objectId = fieldId;
  // A null id is stored like any other, but there is no field to format; any apply value other
  // than 1 leaves the field untouched.
  if (fieldId.isNull() || apply != 1) return;
  // The field is opened for writing because its format is changed. An object of another class
  // raises here.
  QvDbObjectPtr object = fieldId.safeOpenObject(kQvDbForWrite);
  QvSmartPtr<QvDbField> field = QvSmartPtr<QvDbField>::cast(object.get());
  if (field.get() == nullptr) throw QvError_NotThatKindOfClass(object->runtimeClass(), QvDbField::staticClass());
  field->setFormat(impl.cellAt(row, column)->format.formatString);
}

void QvDbFormattedTableData::assignFieldContent(std::int32_t row, std::int32_t column, QvDbObjectId fieldId,
                                                std::int32_t apply) {
  assignFieldContentAt(row, column, 0, fieldId, apply);
}
