// The table's values in the form drawings up to 2007 keep: overrides in the table's and the
// cells' property lists, everything else from the table style. Shared cell edges keep their
// border once, on the cell owning the edge.
#include <cmath>
#include <type_traits>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/tables/table.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// Used for each pair of doubles that same() compares, text heights as well as margins. Heights of
// 2.5 and 2.5 + 1e-12 count as equal, so no override is kept for the difference.
constexpr double kMarginTolerance = 1e-10;

// Table keys of the properties that differ by row kind: data, header, title.
struct RowKindKeys {
  // In the triples below the title's key is the lowest and the data key the highest. They are
  // consecutive for plain properties and 6 apart for grid properties; isKeyOfRowGroup relies on
  // that layout.
  std::int32_t data, header, title;
};
constexpr RowKindKeys kContentColorKeys{8, 7, 6};
constexpr RowKindKeys kBackgroundNoneKeys{11, 10, 9};
constexpr RowKindKeys kBackgroundColorKeys{14, 13, 12};
constexpr RowKindKeys kAlignmentKeys{17, 16, 15};
constexpr RowKindKeys kTextStyleKeys{20, 19, 18};
constexpr RowKindKeys kTextHeightKeys{23, 22, 21};
// Grid properties take six keys for a row kind, and these are the first of the six. Colours run
// from 40 to 45 for the title, 46 to 51 for the header and 52 to 57 for data.
constexpr RowKindKeys kGridColorKeys{52, 46, 40};
constexpr RowKindKeys kGridLineWeightKeys{82, 76, 70};
constexpr RowKindKeys kGridVisibilityKeys{112, 106, 100};
constexpr std::int32_t kTitleHiddenKey = 1;
constexpr std::int32_t kHeaderHiddenKey = 2;
constexpr std::int32_t kFlowDirectionKey = 3;
constexpr std::int32_t kHorizontalMarginKey = 4;
constexpr std::int32_t kVerticalMarginKey = 5;
// Cell keys.
constexpr std::int32_t kCellAlignmentKey = kQvCellKeyFirst;
constexpr std::int32_t kCellBackgroundNoneKey = kQvCellKeyFirst + 1;
constexpr std::int32_t kCellBackgroundColorKey = kQvCellKeyFirst + 2;
constexpr std::int32_t kCellContentColorKey = kQvCellKeyFirst + 3;
constexpr std::int32_t kCellTextHeightKey = kQvCellKeyFirst + 5;

// 0 for a row kind that names no key.
std::int32_t keyOfKind(const RowKindKeys& keys, std::int32_t kind, std::uint32_t gridKind = 1) {
  // A grid kind without an index takes offset 0. An index of 2 for the lineweights of data rows
  // gives key 82 + 2 = 84.
  const int offset = qvGridKindIndex(gridKind) < 0 ? 0 : qvGridKindIndex(gridKind);
  switch (kind) {
    case kQvTableDataRow: return keys.data + offset;
    case kQvTableHeaderRow: return keys.header + offset;
    case kQvTableTitleRow: return keys.title + offset;
    default: return 0;
  }
}

// The style's answers are asked by row type; another kind asks the data row.
std::int32_t styleRow(std::int32_t kind) {
  return kind == kQvTableTitleRow || kind == kQvTableHeaderRow ? kind : kQvTableDataRow;
}

// The variant's value as T (68 when it holds another kind), and T's value as a variant.
template <class T>
T fromVariant(const QvTableVariant& value) {
  if constexpr (std::is_same_v<T, bool>) return value.getBool();
  else if constexpr (std::is_same_v<T, std::int16_t>) return value.asInt16();
  else if constexpr (std::is_same_v<T, double>) return value.getDouble();
  else if constexpr (std::is_same_v<T, QvCmColor>) return value.getColor();
  else return value.getObjectId();
}

// Has to pair each type with the kind fromVariant asks for, or a value stored here could not be
// read back. A type that is none of the four named ones is stored as an object id.
template <class T>
QvTableVariant toVariant(const T& value) {
  QvTableVariant made;
  if constexpr (std::is_same_v<T, bool>) made.setBool(value);
  else if constexpr (std::is_same_v<T, std::int16_t>) made.setInt16(value);
  else if constexpr (std::is_same_v<T, double>) made.setDouble(value);
  else if constexpr (std::is_same_v<T, QvCmColor>) made.setColor(value);
  else made.setObjectId(value);
  return made;
}

// Doubles come here, because a plain function is preferred to a template that matches equally
// well. The other types are compared exactly.
bool same(double a, double b) { return std::fabs(a - b) <= kMarginTolerance; }
template <class T>
bool same(const T& a, const T& b) {
  return a == b;
}

// Visibility lives in the lists as "visible" and is answered as 0 visible, 1 not.
std::int16_t visibilityOf(bool visible) { return visible ? 0 : 1; }

// The place of an edge within a run of four keys: top 0, right 1, bottom 2, left 3. A value that
// is none of these is treated as the top.
std::int32_t edgeIndex(std::uint32_t edge) {
  switch (edge) {
    case kQvTableEdgeRight: return 1;
    case kQvTableEdgeBottom: return 2;
    case kQvTableEdgeLeft: return 3;
    default: return 0;
  }
}

// The border of a virtual edge is held by the cell on the other side of the line. Both flags have
// to be set for the edge to count as virtual here.
bool isVirtual(const QvDbTableCell& cell, std::uint32_t edge) {
  return (cell.edgeFlags & edge) != 0 && (cell.virtualEdgeFlags & edge) != 0;
}

// Changes the one bit of key and leaves the property list alone. The two can differ on purpose: at
// a shared edge the bit is set on one cell while its neighbour holds the value.
void setOverrideBit(QvDbTableCell& cell, std::int32_t key, bool on) {
  const std::uint32_t bit = QvDbTableCell::overrideBitOfKey(key);
  cell.overrideFlags = on ? cell.overrideFlags | bit : cell.overrideFlags & ~bit;
}

}  // namespace

// Weights the low byte of each code unit by its position counted from 1, so order matters: "AB"
// gives 1 * 65 + 2 * 66 = 197 and "BA" gives 196. The high byte is dropped, so U+0141 counts the
// same as "A". Empty text gives 0.
double qvTextChecksum(const QvString& text) {
  double sum = 0.0;
  const char16_t* units = text.c_str();
  for (std::uint32_t k = 0; k < std::uint32_t(text.length()); ++k) sum += double((k + 1) * (std::uint32_t(units[k]) & 0xFFu));
  return sum;
}

// Answers with the outer lines of a grid. The inner ones, 2 and 16, depend on where the cell lies
// and come from gridLineKindOfEdge.
std::uint32_t qvGridLineKindOfEdge(std::uint32_t edge) {
  switch (edge) {
    case kQvTableEdgeTop: return 1;
    case kQvTableEdgeRight: return 32;
    case kQvTableEdgeBottom: return 4;
    case kQvTableEdgeLeft: return 8;
    default: return 0;
  }
}

// Top and left together give 1 | 8 = 9. Bits that name no edge add nothing.
std::uint32_t qvGridLineKindsOfEdges(std::uint32_t edges) {
  std::uint32_t kinds = 0;
  for (std::uint32_t edge : kQvTableEdges)
    if (edges & edge) kinds |= qvGridLineKindOfEdge(edge);
  return kinds;
}

// kind is 0 for colour, 1 for lineweight and 2 for visibility, the same numbers as kKind in the
// edge value types below. The lineweight of a left edge has the key kQvCellKeyBorderLineWeight +
// 3. Another kind gives 0.
std::int32_t qvLegacyEdgePropertyKey(std::uint32_t edge, int kind) {
  static const std::int32_t kBases[] = {kQvCellKeyBorderColor, kQvCellKeyBorderLineWeight, kQvCellKeyBorderVisible};
  if (kind < 0 || kind > 2) return 0;
  return kBases[kind] + edgeIndex(edge);
}

// Gives the name the neighbouring cell has for the same line. The bottom edge is answered by the
// default, which also takes values that are no single edge.
std::uint32_t qvOppositeEdge(std::uint32_t edge) {
  switch (edge) {
    case kQvTableEdgeTop: return kQvTableEdgeBottom;
    case kQvTableEdgeRight: return kQvTableEdgeLeft;
    case kQvTableEdgeLeft: return kQvTableEdgeRight;
    default: return kQvTableEdgeTop;
  }
}

// ---- the table style and the table's own values

namespace {

// A null answer is not an error here; it lets lookUpTableStyle go on to its next choice.
QvDbTableStyleSmartPtr styleOfId(QvDbObjectId id) {
  if (id.isNull()) return QvDbTableStyleSmartPtr();
  return QvDbTableStyleSmartPtr::cast(id.openObject(kQvDbForRead).get());
}

}  // namespace

QvDbTableStyleSmartPtr QvDbTableImpl::openTableStyle() const {
  return styleSlot.answer([this] { return lookUpTableStyle(); });
}

// Tries the table's own style, then the one named Standard in the style dictionary, and ends in an
// error when neither can be had. The answer is therefore not null, and the methods below use the
// style without testing it.
QvDbTableStyleSmartPtr QvDbTableImpl::lookUpTableStyle() const {
  if (QvDbTableStyleSmartPtr style = styleOfId(tableStyleId)) return style;
  // A style id that belongs to no database leaves the table's own database to look in.
  QvDbDatabase* owner = tableStyleId.database() != nullptr ? tableStyleId.database() : database();
  if (owner != nullptr) {
    const QvDbDictionaryPtr styles = QvDbDictionaryPtr::cast(owner->tableStyleDictionaryId().openObject(kQvDbForRead).get());
    if (styles.get() != nullptr)
      if (QvDbTableStyleSmartPtr style = styleOfId(styles->lookupId(QvString(u"Standard")))) return style;
  }
  // Reached when no style was found. If the id does open, its object is of another class, and the
  // error names that class and the expected one.
  const QvDbObjectPtr object = tableStyleId.safeOpenObject(kQvDbForRead);
  throw QvError_NotThatKindOfClass(object->runtimeClass(), QvDbTableStyle::staticClass());
}

namespace {

// The table-level value under key, else fallback.
template <class T>
T tableValue(const QvDbTableImpl& impl, std::int32_t key, const T& fallback) {
  // Key 0, which keyOfKind gives for an unknown row kind, is not looked up. The fallback is an
  // argument, so the caller has already asked the style for it, even when an override is then
  // found.
  QvTableVariant held;
  if (key != 0 && impl.getTableProperty(key, held)) return fromVariant<T>(held);
  return fallback;
}

// Stores value under key unless it equals the fallback, which removes the key; the key's flag
// bit follows.
template <class T>
void storeTableValue(QvDbTableImpl& impl, std::int32_t key, const T& value, const T& fallback) {
  // key must not be 0: callers pass a fixed key or make sure the row kind has one. Because a value
  // equal to the style's is not kept, it follows the style when that changes later.
  std::uint32_t& word = impl.flagWordOfKey(key);
  if (same(value, fallback)) {
    impl.removeTableProperty(key);
    word &= ~QvDbTableImpl::bitOfKey(key);
  } else {
    impl.setTableProperty(key, toVariant(value));
    word |= QvDbTableImpl::bitOfKey(key);
  }
}

}  // namespace

bool QvDbTableImpl::legacyTitleHidden() const {
  return tableValue(*this, kTitleHiddenKey, openTableStyle()->titleRowHidden());
}

// Unlike the header's key, the title's key holds the flag itself: showing the title over a style
// that hides it stores false.
void QvDbTableImpl::assignLegacyTitleHidden(bool hidden) {
  storeTableValue(*this, kTitleHiddenKey, hidden, openTableStyle()->titleRowHidden());
}

// Key 2 is held only as true: its presence inverts the style's flag.
bool QvDbTableImpl::legacyHeaderHidden() const {
  QvTableVariant held;
  const bool styleHidden = openTableStyle()->headerRowHidden();
  return getTableProperty(kHeaderHiddenKey, held) ? !styleHidden : styleHidden;
}

// Stores that the value differs from the style, not the value. When the style hides the header,
// showing it puts true under key 2, and legacyHeaderHidden then turns the style's true into false.
void QvDbTableImpl::assignLegacyHeaderHidden(bool hidden) {
  const bool styleHidden = openTableStyle()->headerRowHidden();
  if (hidden == styleHidden) {
    removeTableProperty(kHeaderHiddenKey);
    flagWordOfKey(kHeaderHiddenKey) &= ~bitOfKey(kHeaderHiddenKey);
  } else {
    setTableProperty(kHeaderHiddenKey, toVariant(true));
    flagWordOfKey(kHeaderHiddenKey) |= bitOfKey(kHeaderHiddenKey);
  }
}

std::int32_t QvDbTableImpl::legacyFlowDirection() const {
  return tableValue(*this, kFlowDirectionKey, std::int16_t(openTableStyle()->rowFlow()));
}

void QvDbTableImpl::assignLegacyFlowDirection(std::int32_t direction) {
  if (direction != 0 && direction != 1) qvRaise(eQvInvalidInput);
  // Both values are narrowed to 16 bits so that the variant holds the kind legacyFlowDirection
  // asks for.
  storeTableValue(*this, kFlowDirectionKey, std::int16_t(direction), std::int16_t(openTableStyle()->rowFlow()));
}

double QvDbTableImpl::legacyHorizontalMargin() const {
  return tableValue(*this, kHorizontalMarginKey, openTableStyle()->horizontalMargin());
}

void QvDbTableImpl::assignLegacyHorizontalMargin(double margin) {
  // A negated test, so that NaN, which fails the comparison, is refused along with negative
  // margins.
  if (!(margin >= 0.0)) qvRaise(eQvInvalidInput);
  storeTableValue(*this, kHorizontalMarginKey, margin, openTableStyle()->horizontalMargin());
}

double QvDbTableImpl::legacyVerticalMargin() const {
  return tableValue(*this, kVerticalMarginKey, openTableStyle()->verticalMargin());
}

void QvDbTableImpl::assignLegacyVerticalMargin(double margin) {
  if (!(margin >= 0.0)) qvRaise(eQvInvalidInput);
  storeTableValue(*this, kVerticalMarginKey, margin, openTableStyle()->verticalMargin());
}

// Rows move up when the title is hidden. With title and header shown, row 0 is the title and row 1
// the header; with the title hidden, row 0 is the header and row 1 is data. From row 2 on the
// answer is data whatever is hidden, so the style need not be opened.
std::int32_t QvDbTableImpl::legacyRowKind(std::uint32_t row) const {
  if (row >= 2) return kQvTableDataRow;
  const bool titleShown = !legacyTitleHidden();
  const bool headerShown = !legacyHeaderHidden();
  if (row == 0) return titleShown ? kQvTableTitleRow : headerShown ? kQvTableHeaderRow : kQvTableDataRow;
  return titleShown && headerShown ? kQvTableHeaderRow : kQvTableDataRow;
}

// The row kind getters answer from the table's override under the kind's key, else from the style.
// A kind that names no key gets the style's value for data rows.
std::int16_t QvDbTableImpl::legacyRowKindAlignment(std::int32_t kind) const {
  return tableValue(*this, keyOfKind(kAlignmentKeys, kind), std::int16_t(openTableStyle()->rowAlignment(styleRow(kind))));
}

bool QvDbTableImpl::legacyRowKindBackgroundIsNone(std::int32_t kind) const {
  return tableValue(*this, keyOfKind(kBackgroundNoneKeys, kind), openTableStyle()->rowFillOff(styleRow(kind)));
}

QvCmColor QvDbTableImpl::legacyRowKindBackgroundColor(std::int32_t kind) const {
  return tableValue(*this, keyOfKind(kBackgroundColorKeys, kind), openTableStyle()->rowFillColor(styleRow(kind)));
}

QvCmColor QvDbTableImpl::legacyRowKindContentColor(std::int32_t kind) const {
  return tableValue(*this, keyOfKind(kContentColorKeys, kind), openTableStyle()->rowTextColor(styleRow(kind)));
}

QvDbObjectId QvDbTableImpl::legacyRowKindTextStyleId(std::int32_t kind) const {
  return tableValue(*this, keyOfKind(kTextStyleKeys, kind), openTableStyle()->rowTextStyle(styleRow(kind)));
}

double QvDbTableImpl::legacyRowKindTextHeight(std::int32_t kind) const {
  return tableValue(*this, keyOfKind(kTextHeightKeys, kind), openTableStyle()->rowTextHeight(styleRow(kind)));
}

void QvDbTableImpl::assignLegacyRowKindTextHeight(std::int32_t kind, double height) {
  const std::int32_t key = keyOfKind(kTextHeightKeys, kind);
  // A kind without a key is ignored rather than refused, which also keeps key 0 away from
  // storeTableValue.
  if (key == 0) return;
  storeTableValue(*this, key, height, openTableStyle()->rowTextHeight(styleRow(kind)));
}

std::int16_t QvDbTableImpl::legacyRowKindGridLineWeight(std::uint32_t gridKind, std::int32_t kind) const {
  return tableValue(*this, keyOfKind(kGridLineWeightKeys, kind, gridKind),
                    std::int16_t(openTableStyle()->rowGridLineweight(gridKind, styleRow(kind))));
}

QvCmColor QvDbTableImpl::legacyRowKindGridColor(std::uint32_t gridKind, std::int32_t kind) const {
  return tableValue(*this, keyOfKind(kGridColorKeys, kind, gridKind),
                    openTableStyle()->rowGridColor(gridKind, styleRow(kind)));
}

// Cannot go through tableValue: the list holds a bool that means visible, while the style and the
// answer use 0 for visible. A held false is answered as 1.
std::int16_t QvDbTableImpl::legacyRowKindGridVisibility(std::uint32_t gridKind, std::int32_t kind) const {
  QvTableVariant held;
  const std::int32_t key = keyOfKind(kGridVisibilityKeys, kind, gridKind);
  if (key != 0 && getTableProperty(key, held)) return visibilityOf(held.getBool());
  return std::int16_t(openTableStyle()->rowGridVisibility(gridKind, styleRow(kind)));
}

QvDbTableImpl::EdgeBorder QvDbTableImpl::legacyRowKindGridBorder(std::uint32_t gridKind, std::int32_t kind) const {
  return {legacyRowKindGridColor(gridKind, kind), legacyRowKindGridLineWeight(gridKind, kind),
          legacyRowKindGridVisibility(gridKind, kind)};
}

// ---- row kinds set together

namespace {

// Row kinds and grid kinds are single bits, so an integer can carry a set of them. The setters
// below walk these lists to take a set apart.
constexpr std::int32_t kRowKindsEach[] = {kQvTableTitleRow, kQvTableHeaderRow, kQvTableDataRow};
constexpr std::uint32_t kGridKindsEach[] = {1, 2, 4, 8, 16, 32};

// value stored for every kind of the set kinds against the style's value of the kind.
template <class T, class StyleValue>
void storeKindValues(QvDbTableImpl& impl, const RowKindKeys& keys, std::int32_t kinds, const T& value,
                     StyleValue styleValue, std::uint32_t gridKind = 1) {
  // Each kind is compared with its own style value, so one call can store an override for one kind
  // and remove it for another. Setting alignment 5 for title and data, where the style has 2 and
  // 5, keeps a key for the title and drops the one for data.
  const QvDbTableStyleSmartPtr style = impl.openTableStyle();
  for (std::int32_t kind : kRowKindsEach)
    if ((kinds & kind) != 0) storeTableValue(impl, keyOfKind(keys, kind, gridKind), value, styleValue(*style, styleRow(kind)));
}

}  // namespace

void QvDbTableImpl::assignLegacyRowKindAlignment(std::int16_t alignment, std::int32_t kinds) {
  if (alignment < 1 || alignment > 9) qvRaise(eQvInvalidInput);
  storeKindValues(*this, kAlignmentKeys, kinds, alignment,
                  [](const QvDbTableStyle& style, std::int32_t row) { return std::int16_t(style.rowAlignment(row)); });
}

void QvDbTableImpl::assignLegacyRowKindBackgroundNone(bool none, std::int32_t kinds) {
  storeKindValues(*this, kBackgroundNoneKeys, kinds, none,
                  [](const QvDbTableStyle& style, std::int32_t row) { return style.rowFillOff(row); });
}

void QvDbTableImpl::assignLegacyRowKindBackgroundColor(const QvCmColor& color, std::int32_t kinds) {
  storeKindValues(*this, kBackgroundColorKeys, kinds, color,
                  [](const QvDbTableStyle& style, std::int32_t row) { return style.rowFillColor(row); });
}

void QvDbTableImpl::assignLegacyRowKindContentColor(const QvCmColor& color, std::int32_t kinds) {
  storeKindValues(*this, kContentColorKeys, kinds, color,
                  [](const QvDbTableStyle& style, std::int32_t row) { return style.rowTextColor(row); });
}

void QvDbTableImpl::assignLegacyRowKindTextStyleId(QvDbObjectId id, std::int32_t kinds) {
  storeKindValues(*this, kTextStyleKeys, kinds, id,
                  [](const QvDbTableStyle& style, std::int32_t row) { return style.rowTextStyle(row); });
}

void QvDbTableImpl::assignLegacyRowKindTextHeights(double height, std::int32_t kinds) {
  // The finite test is needed beside the sign test: infinity is greater than 0, and NaN makes the
  // comparison false.
  if (!std::isfinite(height) || height <= 0.0) qvRaise(eQvInvalidInput);
  storeKindValues(*this, kTextHeightKeys, kinds, height,
                  [](const QvDbTableStyle& style, std::int32_t row) { return style.rowTextHeight(row); });
}

// gridKinds is a set of bits. A line is stored under its own key and compared with the style's
// value for the same line, so grid goes both into the lambda and on to the key.
void QvDbTableImpl::assignLegacyRowKindGridLineWeight(std::int16_t weight, std::uint32_t gridKinds, std::int32_t kinds) {
  for (std::uint32_t grid : kGridKindsEach)
    if ((gridKinds & grid) != 0)
      storeKindValues(*this, kGridLineWeightKeys, kinds, weight,
                      [grid](const QvDbTableStyle& style, std::int32_t row) {
                        return std::int16_t(style.rowGridLineweight(grid, row));
                      },
                      grid);
}

void QvDbTableImpl::assignLegacyRowKindGridColor(const QvCmColor& color, std::uint32_t gridKinds, std::int32_t kinds) {
  for (std::uint32_t grid : kGridKindsEach)
    if ((gridKinds & grid) != 0)
      storeKindValues(*this, kGridColorKeys, kinds, color,
                      [grid](const QvDbTableStyle& style, std::int32_t row) { return style.rowGridColor(grid, row); },
                      grid);
}

// Held as "visible", as the files keep it.
void QvDbTableImpl::assignLegacyRowKindGridVisibility(std::int16_t visibility, std::uint32_t gridKinds,
                                                     std::int32_t kinds) {
  // The style's number is turned into the same bool before the comparison, so assigning the
  // visibility the style already has removes the key.
  for (std::uint32_t grid : kGridKindsEach)
    if ((gridKinds & grid) != 0)
      storeKindValues(*this, kGridVisibilityKeys, kinds, visibility == 0,
                      [grid](const QvDbTableStyle& style, std::int32_t row) {
                        return style.rowGridVisibility(grid, row) == 0;
                      },
                      grid);
}

// ---- cells

namespace {

// For callers that cannot go on without a cell. cellValue asks cellAt itself and falls back
// instead of raising.
const QvDbTableCell& cellOrInvalid(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column) {
  const QvDbTableCell* cell = impl.cellAt(row, column);
  if (cell == nullptr) qvRaise(eQvInvalidInput);
  return *cell;
}

QvDbTableCell& cellOrInvalid(QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column) {
  QvDbTableCell* cell = impl.cellAt(row, column);
  if (cell == nullptr) qvRaise(eQvInvalidInput);
  return *cell;
}

// The cell's value under key when it holds one (and, for text-only keys, is a text cell), else
// fallback.
template <class T>
T cellValue(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, std::int32_t key, bool textOnly,
            const T& fallback) {
  // A missing cell is no error when reading; it answers as its row kind does. So does a cell that
  // is not text when a text property is asked for, even if it holds one.
  const QvDbTableCell* cell = impl.cellAt(row, column);
  QvTableVariant held;
  if (cell != nullptr && (!textOnly || cell->type == kQvTableTextCell) && cell->getProperty(key, held))
    return fromVariant<T>(held);
  return fallback;
}

// Raises where cellValue falls back: for a missing cell, and for a text property on a cell that is
// not a text cell.
template <class T>
void storeCellValue(QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, std::int32_t key, bool textOnly,
                    const T& value, const T& fallback) {
  QvDbTableCell& cell = cellOrInvalid(impl, row, column);
  if (textOnly && cell.type != kQvTableTextCell) qvRaise(eQvInvalidInput);
  // Dropping a value equal to the row kind's lets the cell follow the row kind when that changes
  // later. The property and its override bit change together.
  if (same(value, fallback)) {
    cell.removeProperty(key);
    setOverrideBit(cell, key, false);
  } else {
    cell.setProperty(key, toVariant(value));
    setOverrideBit(cell, key, true);
  }
}

}  // namespace

// A cell's value comes from the first of three levels that has one: the cell, the table's override
// for the row kind, the table style. The getters and setters that follow differ in key, type and
// whether they need a text cell.
std::int16_t QvDbTableImpl::legacyCellAlignment(std::uint32_t row, std::uint32_t column) const {
  return cellValue(*this, row, column, kCellAlignmentKey, false, legacyRowKindAlignment(legacyRowKind(row)));
}

// The fallback is what the cell would show without an override, so assigning that value takes an
// earlier override off.
void QvDbTableImpl::assignLegacyCellAlignment(std::uint32_t row, std::uint32_t column, std::int16_t alignment) {
  storeCellValue(*this, row, column, kCellAlignmentKey, false, alignment, legacyRowKindAlignment(legacyRowKind(row)));
}

bool QvDbTableImpl::legacyCellBackgroundIsNone(std::uint32_t row, std::uint32_t column) const {
  return cellValue(*this, row, column, kCellBackgroundNoneKey, false,
                   legacyRowKindBackgroundIsNone(legacyRowKind(row)));
}

void QvDbTableImpl::assignLegacyCellBackgroundNone(std::uint32_t row, std::uint32_t column, bool none) {
  storeCellValue(*this, row, column, kCellBackgroundNoneKey, false, none,
                 legacyRowKindBackgroundIsNone(legacyRowKind(row)));
}

QvCmColor QvDbTableImpl::legacyCellBackgroundColor(std::uint32_t row, std::uint32_t column) const {
  return cellValue(*this, row, column, kCellBackgroundColorKey, false,
                   legacyRowKindBackgroundColor(legacyRowKind(row)));
}

void QvDbTableImpl::assignLegacyCellBackgroundColor(std::uint32_t row, std::uint32_t column, const QvCmColor& color) {
  storeCellValue(*this, row, column, kCellBackgroundColorKey, false, color,
                 legacyRowKindBackgroundColor(legacyRowKind(row)));
}

QvCmColor QvDbTableImpl::legacyCellContentColor(std::uint32_t row, std::uint32_t column) const {
  return cellValue(*this, row, column, kCellContentColorKey, false, legacyRowKindContentColor(legacyRowKind(row)));
}

void QvDbTableImpl::assignLegacyCellContentColor(std::uint32_t row, std::uint32_t column, const QvCmColor& color) {
  storeCellValue(*this, row, column, kCellContentColorKey, false, color,
                 legacyRowKindContentColor(legacyRowKind(row)));
}

QvDbObjectId QvDbTableImpl::legacyCellTextStyleId(std::uint32_t row, std::uint32_t column) const {
  return cellValue(*this, row, column, kQvCellKeyTextStyle, true, legacyRowKindTextStyleId(legacyRowKind(row)));
}

void QvDbTableImpl::assignLegacyCellTextStyleId(std::uint32_t row, std::uint32_t column, QvDbObjectId id) {
  storeCellValue(*this, row, column, kQvCellKeyTextStyle, true, id, legacyRowKindTextStyleId(legacyRowKind(row)));
}

double QvDbTableImpl::legacyCellTextHeight(std::uint32_t row, std::uint32_t column) const {
  return cellValue(*this, row, column, kCellTextHeightKey, true, legacyRowKindTextHeight(legacyRowKind(row)));
}

void QvDbTableImpl::assignLegacyCellTextHeight(std::uint32_t row, std::uint32_t column, double height) {
  storeCellValue(*this, row, column, kCellTextHeightKey, true, height, legacyRowKindTextHeight(legacyRowKind(row)));
}

// Compares with the style's height, not with the table's override for the row kind. With 0.18 in
// the style and 0.25 set for the row kind, a height of 0.25 is kept in the cell, where
// assignLegacyCellTextHeight would drop it.
void QvDbTableImpl::keepLegacyCellTextHeight(std::uint32_t row, std::uint32_t column, double height) {
  storeCellValue(*this, row, column, kCellTextHeightKey, true, height,
                 openTableStyle()->rowTextHeight(styleRow(legacyRowKind(row))));
}

// ---- edges

QvDbTableCell* QvDbTableImpl::neighbourCell(std::uint32_t row, std::uint32_t column, std::uint32_t edge) {
  // Adding const picks the other overload, so the search is written once. The const can be taken
  // off again because this overload runs on a table that may be changed.
  return const_cast<QvDbTableCell*>(static_cast<const QvDbTableImpl*>(this)->neighbourCell(row, column, edge));
}

const QvDbTableCell* QvDbTableImpl::neighbourCell(std::uint32_t row, std::uint32_t column, std::uint32_t edge) const {
  switch (edge) {
    // Row 0 and column 0 are tested first because the unsigned subtraction would wrap around. The
    // far sides are left to cellAt, and a value that is no single edge gives the cell itself.
    case kQvTableEdgeTop: return row == 0 ? nullptr : cellAt(row - 1, column);
    case kQvTableEdgeRight: return cellAt(row, column + 1);
    case kQvTableEdgeBottom: return cellAt(row + 1, column);
    case kQvTableEdgeLeft: return column == 0 ? nullptr : cellAt(row, column - 1);
    default: return cellAt(row, column);
  }
}

// Stores a border value once for the two cells that share the line. Setting the right edge of cell
// (0,0) stores it there and marks the left edge of (0,1) as virtual. Setting the left edge of
// (0,1) later goes back to (0,0), under its key for the right edge.
void QvDbTableImpl::setCellEdgeProperty(std::uint32_t row, std::uint32_t column, std::uint32_t edge, int kind,
                                        const QvTableVariant& value) {
  QvDbTableCell& cell = cellOrInvalid(*this, row, column);
  QvDbTableCell* neighbour = neighbourCell(row, column, edge);
  const std::int32_t facing = qvLegacyEdgePropertyKey(qvOppositeEdge(edge), kind);
  // The neighbour owns the line, so it gets the value under its own name for the edge, and this
  // cell stays as it is.
  if (isVirtual(cell, edge)) {
    if (neighbour != nullptr) neighbour->setProperty(facing, value);
    return;
  }
  cell.setProperty(qvLegacyEdgePropertyKey(edge, kind), value);
  cell.edgeFlags |= edge;
  if (neighbour == nullptr) return;
  // Marks the neighbour's side as virtual, which sends reads and later writes from there to this
  // cell. Its override bit is set although the value is not in its own list.
  const std::uint32_t opposite = qvOppositeEdge(edge);
  neighbour->edgeFlags |= opposite;
  neighbour->virtualEdgeFlags |= std::uint8_t(opposite);
  setOverrideBit(*neighbour, facing, true);
}

// The counterpart of setCellEdgeProperty: the value comes off the cell that owns the line. The
// edge flags are not cleared here, so the ownership holds for the next value stored.
void QvDbTableImpl::removeCellEdgeProperty(std::uint32_t row, std::uint32_t column, std::uint32_t edge, int kind) {
  QvDbTableCell& cell = cellOrInvalid(*this, row, column);
  QvDbTableCell* neighbour = neighbourCell(row, column, edge);
  const std::int32_t facing = qvLegacyEdgePropertyKey(qvOppositeEdge(edge), kind);
  if (isVirtual(cell, edge)) {
    if (neighbour != nullptr) neighbour->removeProperty(facing);
    return;
  }
  cell.removeProperty(qvLegacyEdgePropertyKey(edge, kind));
  if (neighbour != nullptr) setOverrideBit(*neighbour, facing, false);
}

std::uint32_t QvDbTableImpl::gridLineKindOfEdge(std::uint32_t row, std::uint32_t column, std::uint32_t edge,
                                                std::int32_t& rowKind) const {
  rowKind = legacyRowKind(row);
  // 0 stands for a cell that begins no merge. It does not upset the tests below: 0 + 1 equals the
  // number of columns or rows only when there is a single one, and then the edge is an outer one
  // anyway.
  std::uint32_t lastRow = 0;
  std::uint32_t lastColumn = 0;
  if (const QvDbTableCell* cell = cellAt(row, column);
      cell != nullptr && !cell->merged && (cell->mergedWidth > 1 || cell->mergedHeight > 1)) {
    lastRow = row + cell->mergedHeight - 1;
    lastColumn = column + cell->mergedWidth - 1;
  }
  switch (edge) {
    case kQvTableEdgeTop: {
      // Title and header rows, and the first data row, have an outer line above them. With both
      // shown, firstDataRow is 2, so the top of row 2 is kind 1 and the top of row 3 is kind 2.
      // With both hidden it is row 0 that gets kind 1.
      const std::uint32_t firstDataRow = (legacyTitleHidden() ? 0 : 1) + (legacyHeaderHidden() ? 0 : 1);
      const bool titleOrHeader = rowKind == kQvTableTitleRow || rowKind == kQvTableHeaderRow;
      return !titleOrHeader && row != firstDataRow ? 2 : 1;
    }
    // A merged cell reaches the table's border with its last column: at column 1, two wide, in a
    // table of three columns, lastColumn is 2 and the kind is 32.
    case kQvTableEdgeRight: return column + 1 == numColumns || lastColumn + 1 == numColumns ? 32 : 16;
    case kQvTableEdgeBottom: {
      // The bottom edge of a merge lies in its last row, so that row decides the kind handed back.
      // A merge over rows 2 to 4 of five rows is judged by row 4 and gets kind 4.
      if (lastRow != 0) rowKind = legacyRowKind(lastRow);
      const bool titleOrHeader = rowKind == kQvTableTitleRow || rowKind == kQvTableHeaderRow;
      return titleOrHeader || row + 1 == numRows || lastRow + 1 == numRows ? 4 : 2;
    }
    case kQvTableEdgeLeft: return column > 0 ? 16 : 8;
    default: return 1;
  }
}

namespace {

// The edge's value of kind from the cell, then from the neighbour of a virtual edge; null when
// neither holds it.
bool heldEdgeValue(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, std::uint32_t edge, int kind,
                   QvTableVariant& out) {
  // The cell is used without a test, so it has to exist. edgeValue and legacyCellEdgeBorder answer
  // for missing cells before they make a CellEdge.
  const QvDbTableCell* cell = impl.cellAt(row, column);
  if (cell->getProperty(qvLegacyEdgePropertyKey(edge, kind), out)) return true;
  // Colour looks across the line when both edge flags are set, lineweight and visibility when the
  // virtual flag is.
  const bool virtualEdge = kind == 0 ? isVirtual(*cell, edge) : (cell->virtualEdgeFlags & edge) != 0;
  const QvDbTableCell* neighbour = virtualEdge ? impl.neighbourCell(row, column, edge) : nullptr;
  return neighbour != nullptr && neighbour->getProperty(qvLegacyEdgePropertyKey(qvOppositeEdge(edge), kind), out);
}

}  // namespace

namespace {

// What each of an edge's values reads as: its kind (0 colour, 1 lineweight, 2 visibility), a
// missing cell's value, a held value's and the table's for a grid line kind and row kind.
struct EdgeColor {
  static constexpr int kKind = 0;
  static QvCmColor missing() { return QvCmColor(kQvColorByLayer); }
  static QvCmColor ofHeld(const QvTableVariant& held) { return held.getColor(); }
  static QvCmColor ofTable(const QvDbTableImpl& impl, std::uint32_t grid, std::int32_t kind) {
    return impl.legacyRowKindGridColor(grid, kind);
  }
};

struct EdgeLineWeight {
  static constexpr int kKind = 1;
  static std::int16_t missing() { return -2; }
  static std::int16_t ofHeld(const QvTableVariant& held) { return held.asInt16(); }
  static std::int16_t ofTable(const QvDbTableImpl& impl, std::uint32_t grid, std::int32_t kind) {
    return impl.legacyRowKindGridLineWeight(grid, kind);
  }
};

struct EdgeVisibility {
  static constexpr int kKind = 2;
  // The same number visibilityOf gives for visible, so the edge of a missing cell reads as
  // visible.
  static std::int16_t missing() { return 0; }
  static std::int16_t ofHeld(const QvTableVariant& held) { return visibilityOf(held.getBool()); }
  static std::int16_t ofTable(const QvDbTableImpl& impl, std::uint32_t grid, std::int32_t kind) {
    return impl.legacyRowKindGridVisibility(grid, kind);
  }
};

// One edge of a cell that is there: the values held by the cell or, across a virtual edge, by
// its neighbour; else the table's for the edge's grid line and row kind, which are found once,
// on the first value that asks for them.
class CellEdge {
 public:
  CellEdge(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, std::uint32_t edge)
      : impl_(impl), row_(row), column_(column), edge_(edge) {}

  template <class Kind>
  auto value() {
    QvTableVariant held;
    if (heldEdgeValue(impl_, row_, column_, edge_, Kind::kKind, held)) return Kind::ofHeld(held);
    // Grid line and row kind do not depend on which value is asked for, so one answer serves all
    // three. Nothing resets it, so the table must not change while the CellEdge is in use.
    if (!gridFound_) {
      gridKind_ = impl_.gridLineKindOfEdge(row_, column_, edge_, rowKind_);
      gridFound_ = true;
    }
    return Kind::ofTable(impl_, gridKind_, rowKind_);
  }

 private:
  // Held by reference: a CellEdge must not outlive its table. Here it is a local or temporary
  // within one call.
  const QvDbTableImpl& impl_;
  std::uint32_t row_, column_, edge_;
  bool gridFound_ = false;
  std::uint32_t gridKind_ = 0;
  std::int32_t rowKind_ = 0;
};

// A missing cell's value of Kind, else the edge's.
template <class Kind>
auto edgeValue(const QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, std::uint32_t edge) {
  if (impl.cellAt(row, column) == nullptr) return Kind::missing();
  return CellEdge(impl, row, column, edge).value<Kind>();
}

}  // namespace

QvCmColor QvDbTableImpl::legacyCellEdgeColor(std::uint32_t row, std::uint32_t column, std::uint32_t edge) const {
  return edgeValue<EdgeColor>(*this, row, column, edge);
}

std::int16_t QvDbTableImpl::legacyCellEdgeLineWeight(std::uint32_t row, std::uint32_t column,
                                                     std::uint32_t edge) const {
  return edgeValue<EdgeLineWeight>(*this, row, column, edge);
}

std::int16_t QvDbTableImpl::legacyCellEdgeVisibility(std::uint32_t row, std::uint32_t column,
                                                     std::uint32_t edge) const {
  return edgeValue<EdgeVisibility>(*this, row, column, edge);
}

QvDbTableImpl::EdgeBorder QvDbTableImpl::legacyCellEdgeBorder(std::uint32_t row, std::uint32_t column,
                                                              std::uint32_t edge) const {
  if (cellAt(row, column) == nullptr)
    return {EdgeColor::missing(), EdgeLineWeight::missing(), EdgeVisibility::missing()};
  CellEdge cellEdge(*this, row, column, edge);
  return {cellEdge.value<EdgeColor>(), cellEdge.value<EdgeLineWeight>(), cellEdge.value<EdgeVisibility>()};
}

namespace {

// The edge's value of kind stored (as stored() makes it) where it differs from fallback, the
// table's value for the edge's grid line, and taken off where it equals it.
template <class T, class Stored>
void assignEdge(QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, std::uint32_t edge, int kind,
                const T& value, const T& fallback, const Stored& stored) {
  // stored is a function so that a variant can be built in the branch that needs it. assignEdges
  // hands back one made beforehand, which its edges share.
  if (same(value, fallback))
    impl.removeCellEdgeProperty(row, column, edge, kind);
  else
    impl.setCellEdgeProperty(row, column, edge, kind, stored());
}

// For each edge of edges: the value stored or taken off against the table's value for its grid
// line and row kind.
template <class T, class Fallback>
void assignEdges(QvDbTableImpl& impl, std::uint32_t row, std::uint32_t column, std::uint32_t edges, int kind,
                 const T& value, const QvTableVariant& stored, Fallback&& fallback) {
  // Called for its error alone: a missing cell is refused even when edges names no edge.
  cellOrInvalid(impl, row, column);
  for (std::uint32_t edge : kQvTableEdges) {
    if (!(edges & edge)) continue;
    std::int32_t rowKind = 0;
    // Found anew for each edge because the sides of a cell can lie on different lines. For an
    // unmerged cell in column 0 of a table with several columns, left is kind 8 and right is kind
    // 16.
    const std::uint32_t gridKind = impl.gridLineKindOfEdge(row, column, edge, rowKind);
    assignEdge(impl, row, column, edge, kind, value, fallback(gridKind, rowKind),
               [&]() -> const QvTableVariant& { return stored; });
  }
}

}  // namespace

void QvDbTableImpl::assignLegacyCellEdgeColor(std::uint32_t row, std::uint32_t column, std::uint32_t edges,
                                              const QvCmColor& color) {
  assignEdges(*this, row, column, edges, 0, color, toVariant(color),
              [&](std::uint32_t grid, std::int32_t kind) { return legacyRowKindGridColor(grid, kind); });
}

void QvDbTableImpl::assignLegacyCellEdgeLineWeight(std::uint32_t row, std::uint32_t column, std::uint32_t edges,
                                                   std::int16_t weight) {
  assignEdges(*this, row, column, edges, 1, weight, toVariant(weight),
              [&](std::uint32_t grid, std::int32_t kind) { return legacyRowKindGridLineWeight(grid, kind); });
}

void QvDbTableImpl::assignLegacyCellEdgeVisibility(std::uint32_t row, std::uint32_t column, std::uint32_t edges,
                                                   std::int16_t visibility) {
  // The number is compared with the table's number, but what goes into the list is the bool for
  // visible: 0 is stored as true and 1 as false.
  assignEdges(*this, row, column, edges, 2, visibility, toVariant(visibility != 1),
              [&](std::uint32_t grid, std::int32_t kind) { return legacyRowKindGridVisibility(grid, kind); });
}

void QvDbTableImpl::assignLegacyCellEdgeBorder(std::uint32_t row, std::uint32_t column, std::uint32_t edge,
                                               const EdgeBorder& border) {
  cellOrInvalid(*this, row, column);
  // The three values share the edge's grid line and row kind, which none of them changes.
  std::int32_t rowKind = 0;
  const std::uint32_t gridKind = gridLineKindOfEdge(row, column, edge, rowKind);
  assignCellEdgeBorder(row, column, edge, border, legacyRowKindGridBorder(gridKind, rowKind));
}

// Lets a caller that already knows the table's border pass it in. It has to be the border of this
// edge's own grid line and row kind, or overrides are kept or dropped against the wrong values.
void QvDbTableImpl::assignLegacyCellEdgeBorder(std::uint32_t row, std::uint32_t column, std::uint32_t edge,
                                               const EdgeBorder& border, const EdgeBorder& table) {
  cellOrInvalid(*this, row, column);
  assignCellEdgeBorder(row, column, edge, border, table);
}

// Both callers have checked the cell. The three values are stored or removed separately, so a
// border that differs from the table's in colour alone leaves one property.
void QvDbTableImpl::assignCellEdgeBorder(std::uint32_t row, std::uint32_t column, std::uint32_t edge,
                                         const EdgeBorder& border, const EdgeBorder& table) {
  assignEdge(*this, row, column, edge, 0, border.color, table.color, [&] { return toVariant(border.color); });
  assignEdge(*this, row, column, edge, 1, border.weight, table.weight, [&] { return toVariant(border.weight); });
  assignEdge(*this, row, column, edge, 2, border.visibility, table.visibility,
             [&] { return toVariant(border.visibility != 1); });
}

// Gives the cells that do not own a shared edge their override bits, taken from what the owner
// holds. It clears the whole override word of a cell first, so it has to run before the cells add
// the bits of their own properties.
void QvDbTableImpl::syncSharedCellEdges() {
  if (cells.isEmpty()) qvRaise(eQvInvalidIndex);
  const std::uint32_t columns = cells[0].length();
  for (std::uint32_t row = 0; row < cells.length(); ++row) {
    for (std::uint32_t column = 0; column < columns; ++column) {
      QvDbTableCell* cell = cellAt(row, column);
      if (cell == nullptr) continue;
      cell->overrideFlags = 0;
      for (std::uint32_t edge : kQvTableEdges) {
        const QvDbTableCell* neighbour = isVirtual(*cell, edge) ? neighbourCell(row, column, edge) : nullptr;
        if (neighbour == nullptr) continue;
        // The bit follows the property under the neighbour's name for the line: a colour the left
        // cell holds for its right edge sets the bit for the left edge colour here.
        for (int kind = 0; kind < 3; ++kind)
          setOverrideBit(*cell, qvLegacyEdgePropertyKey(edge, kind),
                         neighbour->hasProperty(qvLegacyEdgePropertyKey(qvOppositeEdge(edge), kind)));
      }
    }
  }
}

namespace {

// Whether a table property key belongs to the look of a row group (0 title, 1 header, 2 data):
// its six border visibilities, lineweights and colours, and its own key of each of the seven
// triples from 6.
bool isKeyOfRowGroup(std::int32_t key, int group) {
  // For the header the three grid ranges start at 106, 76 and 46. Among the plain keys, 13 gives
  // (13 - 6) % 3 = 1 and so is the header's too. Keys 1 to 5 belong to no group and are kept.
  const std::int32_t offset = 6 * group;
  for (const std::int32_t first : {100, 70, 40})
    if (key >= first + offset && key <= first + offset + 5) return true;
  return key >= 6 && key <= 26 && (key - 6) % 3 == group;
}

}  // namespace

void QvDbTableImpl::dropAbsentRowProperties() {
  // Worked out before anything is removed. Data rows count as absent just when the table has two
  // rows and these are the title and the header.
  const bool absent[3] = {legacyTitleHidden(), legacyHeaderHidden(),
                          numRows == 2 && legacyRowKind(0) != kQvTableDataRow && legacyRowKind(1) != kQvTableDataRow};
  for (int group = 0; group < 3; ++group) {
    if (!absent[group]) continue;
    // Runs backwards because a removal moves the later entries down, and a forward walk would skip
    // one. Testing before the decrement lets the unsigned index reach 0 without wrapping.
    for (QvDbTableProperties::size_type i = tableProperties.length(); i-- > 0;)
      if (isKeyOfRowGroup(tableProperties[i].key, group)) tableProperties.removeAt(i);
  }
}

// Makes the flags anew from the property lists. Properties of absent rows go first, or their bits
// would be set again. On the cells, the shared edges come before the rebuild because that step
// clears the override word.
void QvDbTableImpl::rebuildTableOverrideFlags() {
  tableOverrideFlags = borderColorFlags = borderLineWeightFlags = borderVisibilityFlags = 0;
  dropAbsentRowProperties();
  for (std::uint32_t i = 0; i < tableProperties.length(); ++i)
    flagWordOfKey(tableProperties[i].key) |= bitOfKey(tableProperties[i].key);
  // syncSharedCellEdges raises on an empty grid, so a table without cells is finished here.
  if (cells.isEmpty()) return;
  syncSharedCellEdges();
  for (std::uint32_t row = 0; row < cells.length(); ++row)
    for (std::uint32_t column = 0; column < cells[row].length(); ++column) cells.at(row).at(column).rebuildOverrideFlags();
}

void QvDbTableImpl::setCellValue(std::uint32_t row, std::uint32_t column, const QvValuePtr& value) {
  // A position outside the grid is ignored, where storeCellValue would raise.
  if (QvDbTableCell* cell = cellAt(row, column)) cell->value = value;
}

// ---- cell kinds, blocks and merges

void QvDbTableImpl::assignLegacyCellType(std::uint32_t row, std::uint32_t column, std::uint32_t cellType) {
  if (cellType != kQvTableTextCell && cellType != kQvTableBlockCell) qvRaise(eQvInvalidInput);
  QvDbTableCell& cell = cellOrInvalid(*this, row, column);
  // Asking for the type the cell already has must stop here, or the next lines would lose its
  // field or block id.
  if (cell.type == cellType) return;
  cell.type = cellType;
  // A field is never a block, nor a block a field.
  cell.objectId = QvDbObjectId();
  if (cellType == kQvTableBlockCell) cell.autofit = true;
}

void QvDbTableImpl::assignLegacyCellFieldId(std::uint32_t row, std::uint32_t column, QvDbObjectId id) {
  QvDbTableCell& cell = cellOrInvalid(*this, row, column);
  // objectId serves text and block cells alike, so on a block cell a field's id would overwrite
  // the block's.
  if (cell.type != kQvTableTextCell) qvRaise(eQvInvalidInput);
  cell.objectId = id;
}

void QvDbTableImpl::assignLegacyBlockScale(std::uint32_t row, std::uint32_t column, double scale) {
  QvDbTableCell& cell = cellOrInvalid(*this, row, column);
  if (cell.type != kQvTableBlockCell) qvRaise(eQvInvalidInput);
  cell.blockScale = scale;
}

void QvDbTableImpl::assignLegacyBlockRotation(std::uint32_t row, std::uint32_t column, double rotation) {
  QvDbTableCell& cell = cellOrInvalid(*this, row, column);
  if (cell.type != kQvTableBlockCell) qvRaise(eQvInvalidInput);
  cell.rotation = rotation;
}

// Makes the top left cell the one that carries the size, covers the others and carries the outer
// border along the range. For rows 1 to 2 and columns 0 to 2, the top of (1,0) goes to (1,1) and
// (1,2), its left to (2,0), the right of (1,2) to (2,2), and the bottom of (2,0) to (2,1) and
// (2,2).
void QvDbTableImpl::legacyMergeCells(std::uint32_t minRow, std::uint32_t maxRow, std::uint32_t minColumn,
                                     std::uint32_t maxColumn) {
  QvDbTableCell* topLeft = cellAt(minRow, minColumn);
  // The whole range is tested before anything changes, since cover uses its cells without a test.
  // A top left cell that is itself covered by a merge cannot start another.
  if (maxRow < minRow || maxColumn < minColumn || maxRow >= numRows || maxColumn >= numColumns ||
      cellAt(maxRow, maxColumn) == nullptr || topLeft == nullptr || topLeft->merged)
    qvRaise(eQvInvalidInput);
  topLeft->mergedWidth = maxColumn - minColumn + 1;
  topLeft->mergedHeight = maxRow - minRow + 1;
  auto cover = [&](std::uint32_t row, std::uint32_t column) {
    QvDbTableCell* cell = cellAt(row, column);
    cell->merged = true;
    // Back to one by one, so a merge that began in this cell no longer counts.
    cell->mergedWidth = cell->mergedHeight = 1;
  };
  // All four are read before a cell is covered or an edge assigned: cells share their edges, so an
  // assignment could change what a later read finds.
  const EdgeBorder top = legacyCellEdgeBorder(minRow, minColumn, kQvTableEdgeTop);
  const EdgeBorder left = legacyCellEdgeBorder(minRow, minColumn, kQvTableEdgeLeft);
  const EdgeBorder right = legacyCellEdgeBorder(minRow, maxColumn, kQvTableEdgeRight);
  const EdgeBorder bottom = legacyCellEdgeBorder(maxRow, minColumn, kQvTableEdgeBottom);
  // Starts at the second column: the top left cell must stay uncovered, and it is where the top
  // border came from.
  for (std::uint32_t column = minColumn + 1; column <= maxColumn; ++column) {
    cover(minRow, column);
    assignLegacyCellEdgeBorder(minRow, column, kQvTableEdgeTop, top);
  }
  for (std::uint32_t row = minRow + 1; row <= maxRow; ++row) {
    assignLegacyCellEdgeBorder(row, minColumn, kQvTableEdgeLeft, left);
    // Covers the cells before the right edge is assigned. A cell that had begun a merge of its own
    // would otherwise have its grid line judged by the old last column.
    for (std::uint32_t column = minColumn; column <= maxColumn; ++column) cover(row, column);
    assignLegacyCellEdgeBorder(row, maxColumn, kQvTableEdgeRight, right);
  }
  // The last row (the first too, for a merge of one row) takes the bottom edge along.
  for (std::uint32_t column = minColumn + 1; column <= maxColumn; ++column)
    assignLegacyCellEdgeBorder(maxRow, column, kQvTableEdgeBottom, bottom);
}

// Gives the first and last row and column of the merge the cell is in, whether it begins the merge
// or is covered by it. On false the four outputs are left as they were.
bool QvDbTableImpl::legacyMergedRangeOf(std::uint32_t row, std::uint32_t column, std::uint32_t& minRow,
                                        std::uint32_t& maxRow, std::uint32_t& minColumn,
                                        std::uint32_t& maxColumn) const {
  const QvDbTableCell& cell = cellOrInvalid(*this, row, column);
  auto answer = [&](std::uint32_t r, std::uint32_t c, const QvDbTableCell& found) {
    minRow = r;
    maxRow = r + found.mergedHeight - 1;
    minColumn = c;
    maxColumn = c + found.mergedWidth - 1;
    return true;
  };
  if (!cell.merged) return cell.mergedWidth > 1 || cell.mergedHeight > 1 ? answer(row, column, cell) : false;
  // A covered cell does not record who covers it, so the search goes up and to the left from the
  // cell itself, nearest first. Both loops include index 0, as the test comes before the
  // decrement.
  for (std::uint32_t r = row + 1; r-- > 0;) {
    for (std::uint32_t c = column + 1; c-- > 0;) {
      const QvDbTableCell* candidate = cellAt(r, c);
      if (candidate == nullptr || candidate->merged || (candidate->mergedWidth <= 1 && candidate->mergedHeight <= 1))
        continue;
      // A merge found on the way may end before the cell, so its reach is tested. For (2,3), a
      // merge at (1,1) two high and three wide gives 1 + 2 > 2 and 1 + 3 > 3, and the answer is
      // rows 1 to 2, columns 1 to 3.
      if (r + candidate->mergedHeight > row && c + candidate->mergedWidth > column) return answer(r, c, *candidate);
    }
  }
  return false;
}
