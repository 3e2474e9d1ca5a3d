/*
 * Answers questions about one linetype's pattern and turns that pattern into the forms drawing
 * code takes. The public methods check access first, then work on the implementation object, which
 * holds the elements, the flags and the cached length. Access by index goes through dashAt, which
 * raises an error for a bad index before an element is touched. For drawing, setDrawTraits settles
 * the standard names first and only then copies elements, cycle length and annotation scaling into
 * the traits; fillPattern makes a divided copy that no longer depends on the record.
 */
#include "kit/db/symtab/linetype_table_record.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/gi/linetype_traits.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbLinetypeTableRecord, QvDbSymbolTableRecord,
                     QvDbLinetypeTableRecord::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbLinetypeTableRecord, QvDbLinetypeTableRecordImpl)

double QvDbLinetypeTableRecordImpl::patternLength() {
  // A valid stored length is returned without a look at the dashes, so code that changes them must
  // call invalidatePatternLength. Dashes of 0.5 and -0.25 sum to 0.75, which is then kept for the
  // next call.
  if (patternLengthValid()) return storedPatternLength;
  const double sum = qvCycleLengthOf(dashes);
  storedPatternLength = sum;
  patternFlags |= kPatternLengthValid;
  return sum;
}

void QvDbLinetypeTableRecordImpl::storePatternLength(double length) {
  storedPatternLength = length;
  // Storing 0 clears the valid bit, so the next patternLength() sums the dashes. The magnitude is
  // tested, so -2.0 counts as valid; a NaN fails the comparison and does not.
  if (std::fabs(length) > 1e-10) {
    patternFlags |= kPatternLengthValid;
  } else {
    invalidatePatternLength();
  }
}

QvLinetypeDash& QvDbLinetypeTableRecordImpl::dashAt(int index) {
  // With no dashes even index 0 raises. The reference points into the vector and lasts only until
  // the vector reallocates or drops the element.
  if (index < 0 || std::size_t(index) >= dashes.size()) qvRaise(eQvInvalidIndex);
  return dashes[std::size_t(index)];
}

QvDbLinetypeTableRecord::QvDbLinetypeTableRecord()
    : QvDbSymbolTableRecord(new QvDbLinetypeTableRecordImpl) {}

QvDbLinetypeTableRecord::QvDbLinetypeTableRecord(QvDbLinetypeTableRecordImpl* impl)
    : QvDbSymbolTableRecord(impl) {}

namespace {

// Only A to Z are folded. A shorter name ends the loop at its terminator, which matches no letter,
// so nothing past it is read; the final test refuses a longer one such as "ByLayer2".
bool isNamed(const QvString& name, std::u16string_view wanted) {
  const char16_t* c = name.c_str();
  for (char16_t w : wanted) {
    char16_t k = *c++;
    if (k >= u'A' && k <= u'Z') k = char16_t(k - u'A' + u'a');
    if (w >= u'A' && w <= u'Z') w = char16_t(w - u'A' + u'a');
    if (k != w) return false;
  }
  return *c == 0;
}

// The draw flag of the continuous, by-block or by-layer linetype, known by its name whatever
// its case (a table holds one record of each); 0 for another.
std::uint32_t standardLinetypeFlag(const QvString& name) {
  // The flags must be nonzero, since 0 is the answer for an ordinary linetype and setDrawTraits
  // tests for it.
  const std::pair<std::u16string_view, std::uint32_t> standards[] = {
      {u"Continuous", kQvGiLinetypeContinuous},
      {u"ByBlock", kQvGiLinetypeByBlock},
      {u"ByLayer", kQvGiLinetypeByLayer}};
  for (const auto& [standard, flag] : standards)
    if (isNamed(name, standard)) return flag;
  return 0;
}

QvGiLinetypeElement elementOf(const QvLinetypeDash& dash) {
  QvGiLinetypeElement element;
  element.length = dash.dashLength;
  element.symbolScale = dash.shapeScale;
  element.rotation = dash.rotation;
  // Bits outside the known types are dropped here, so drawing code does not see them even if no
  // audit has mended the record.
  element.flags = std::uint16_t(dash.elementType & QvLinetypeDash::kKnownTypeBits);
  element.shapeNumber = std::uint16_t(dash.shapeNumber);
  element.offset = dash.offset;
  element.text = dash.text;
  element.textStyle = dash.styleId.stub();
  return element;
}

}  // namespace

// The current annotation scale's factor when model space is shown with linetypes scaled by it
// (TILEMODE and MSLTSCALE both on); 0 when the factor does not apply or cannot be read.
double qvAnnotationLinetypeFactor(const QvDbLinetypeTableRecord& record) {
  QvDbDatabase* database = record.database();
  // A factor of 0 means "do not scale"; the caller tests for it before dividing.
  if (database == nullptr || !database->valueTILEMODE() || !database->valueMSLTSCALE()) return 0.0;
  const QvDbObjectContextCollection* scales =
      database->objectContextManager()->collectionByName(kQvAnnotationScalesCollection);
  // Without a scale collection the context stays null, and the test below answers 0.
  const QvDbObjectContextPtr current = scales != nullptr ? scales->currentContext(&record) : QvDbObjectContextPtr();
  double factor = 0.0;
  if (!current || current->scale(factor) != eQvOk) return 0.0;
  return factor;
}

// The standard linetypes say which they are and hand nothing over; another hands its elements
// and the length of one cycle to linetype traits.
std::uint32_t QvDbLinetypeTableRecord::setDrawTraits(QvGiDrawableTraits* traits) const {
  requireReadAccess();
  // The name is tested before the traits are looked at, so a standard linetype gives its flag
  // whatever traits it is handed.
  if (const std::uint32_t flag = standardLinetypeFlag(recordName()); flag != 0) return flag;
  // Traits of another kind cast to null; they get nothing and the answer is 0.
  const auto linetype = QvSmartPtr<QvGiLinetypeTraits>::cast(traits);
  if (linetype.isNull()) return 0;
  std::vector<QvGiLinetypeElement> elements;
  for (const QvLinetypeDash& dash : linetypeImpl()->dashes) elements.push_back(elementOf(dash));
  linetype->assignElements(elements);
  linetype->assignCycleLength(linetypeImpl()->patternLength());
  const double factor = qvAnnotationLinetypeFactor(*this);
  // The guard keeps the 0 answer from becoming a divisor. With a factor of 0.5, a pattern scale of
  // 1 becomes 2.
  if (std::fabs(factor) > 1e-10) linetype->assignPatternScale(linetype->patternScale() / factor);
  return 0;
}

// The divisor must not be 0, as it is used unchecked. With a divisor of 2, a dash of 0.5 becomes
// 0.25, while the rotation, an angle, stays as it is.
void QvDbLinetypeTableRecord::fillPattern(QvLinetypePattern& pattern, double divisor) const {
  requireReadAccess();
  // The copies are gathered aside, so the caller's pattern is not touched until they are all made.
  std::vector<QvLinetypeDash> dashes;
  for (const QvLinetypeDash& dash : linetypeImpl()->dashes) {
    QvLinetypeDash copy;
    copy.dashLength = dash.dashLength / divisor;
    copy.shapeScale = dash.shapeScale / divisor;
    copy.rotation = dash.rotation;
    copy.elementType = std::int16_t(dash.elementType & QvLinetypeDash::kAbsoluteRotation);
    // A text element gets number 0 here, as it does from shapeNumberAt.
    copy.shapeNumber = dash.isShape() ? dash.shapeNumber : std::int16_t(0);
    copy.offset = QvGeVector2d(dash.offset.x / divisor, dash.offset.y / divisor);
    copy.text = dash.text;
    copy.styleId = dash.styleId;
    dashes.push_back(copy);
  }
  // An empty pattern gets length 0, whatever length the record has stored.
  pattern.storedLength = dashes.empty() ? 0.0 : linetypeImpl()->patternLength() / divisor;
  pattern.dashes = std::move(dashes);
  pattern.flags &= ~QvLinetypePattern::kLengthValid;
}

int QvDbLinetypeTableRecord::numDashes() const {
  requireReadAccess();
  return int(linetypeImpl()->dashes.size());
}

double QvDbLinetypeTableRecord::patternLength() const {
  requireReadAccess();
  // Read access is enough, although the call may fill the length cache in the implementation.
  return linetypeImpl()->patternLength();
}

double QvDbLinetypeTableRecord::dashLength(int index) const {
  requireReadAccess();
  return linetypeImpl()->dashAt(index).dashLength;
}

QvDbObjectId QvDbLinetypeTableRecord::shapeStyleAt(int index) const {
  requireReadAccess();
  return linetypeImpl()->dashAt(index).styleId;
}

std::int16_t QvDbLinetypeTableRecord::shapeNumberAt(int index) const {
  requireReadAccess();
  const QvLinetypeDash& dash = linetypeImpl()->dashAt(index);
  // The element type decides, so a number stored in an element that is not a shape is not shown.
  return dash.isShape() ? dash.shapeNumber : std::int16_t(0);
}

QvGeVector2d QvDbLinetypeTableRecord::shapeOffsetAt(int index) const {
  requireReadAccess();
  // The offset is given as stored; only fillPattern divides it.
  return linetypeImpl()->dashAt(index).offset;
}

double QvDbLinetypeTableRecord::shapeScaleAt(int index) const {
  requireReadAccess();
  return linetypeImpl()->dashAt(index).shapeScale;
}

bool QvDbLinetypeTableRecord::shapeIsUcsOrientedAt(int index) const {
  requireReadAccess();
  return (linetypeImpl()->dashAt(index).elementType & QvLinetypeDash::kAbsoluteRotation) != 0;
}

double QvDbLinetypeTableRecord::shapeRotationAt(int index) const {
  requireReadAccess();
  return linetypeImpl()->dashAt(index).rotation;
}

QvString QvDbLinetypeTableRecord::textAt(int index) const {
  requireReadAccess();
  return linetypeImpl()->dashAt(index).text;
}

QvString QvDbLinetypeTableRecord::description() const {
  requireReadAccess();
  return linetypeImpl()->description;
}

void QvDbLinetypeTableRecord::setDescription(const QvString& text) {
  requireWriteAccess();
  // The text is stored as given; control characters in it stay until an audit that fixes errors.
  linetypeImpl()->description = text;
}
