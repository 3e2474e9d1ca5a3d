// Texts made of the strings an exploded entity draws.
#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/entities/explode_sink.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/text/text.h"
#include "kit/ge/transform3d.h"
#include "kit/gi/text_style.h"
#include "kit/rx/case_mapping.h"

namespace {

// Turns one drawn string into a single-line text entity. qvTextOfDrawnString prepares the string
// with textOf, derives the text's placement and proportions from the drawn values, and asks
// styleFor for a text style. That last step may add a record to the database's text style table,
// while the new text itself is only returned to the caller. A string that is empty or all spaces
// gives null before the database is touched.
const char16_t kExplodedPrefix[] = u"EXPLODED";
// The look a style record must share with a drawn style to be taken for it (the mirrors
// travel on each text).
constexpr std::uint16_t kLookFlags = QvGiTextStyle::kVertical;
// Texts lean at most this far either way.
constexpr double kLargestOblique = 85.0 * M_PI / 180.0;

bool sameName(const QvString& a, const QvString& b) {
  return qvCompareIgnoringCase(a.c_str(), a.length(), b.c_str(), b.length()) == 0;
}

// Size, width factor and slant are not compared, since they are set on each text and need no style
// of their own.
bool sameLook(const QvGiTextStyle& record, const QvGiTextStyle& drawn) {
  return sameName(record.fileName(), drawn.fileName()) && sameName(record.bigFontFileName(), drawn.bigFontFileName()) &&
         sameName(record.typeface(), drawn.typeface()) && (record.flags() & kLookFlags) == (drawn.flags() & kLookFlags);
}

// The number passed in is only a starting point. With EXPLODED0 and EXPLODED2 present the count is
// 2, that name is in use, and the new record becomes EXPLODED3.
QvDbObjectId newExplodedStyle(QvDbSymbolTable& table, const QvGiTextStyle& drawn, int taken) {
  QvSmartPtr<QvDbTextStyleTableRecord> record = QvDbTextStyleTableRecord::newInstance();
  QvString name;
  while (!table.lookupRecordId(name.format(u"EXPLODED%d", taken)).isNull()) ++taken;
  record->setRecordName(name);
  if (!drawn.typeface().isEmpty()) {
    const std::uint32_t word = drawn.fontDescriptor();
    record->setFont(drawn.typeface(), (word >> 25) & 1, (word >> 24) & 1, int((word >> 8) & 0xff), int(word & 0xff));
  }
  if (!drawn.fileName().isEmpty()) record->setFileName(drawn.fileName());
  record->setBigFontFileName(drawn.bigFontFileName());
  record->setVertical(drawn.isVertical());
  // The table was opened for read, and write access is taken only once a record really has to be
  // added.
  table.upgradeToWrite();
  return table.addRecord(record.get());
}

// The style record of that name, else the first whose look matches, else a new one.
QvDbObjectId styleFor(QvDbDatabase* database, const QvGiTextStyle* drawn) {
  if (database == nullptr || drawn == nullptr) return {};
  auto table = QvSmartPtr<QvDbSymbolTable>::cast(database->textStyleTableId().safeOpenObject(kQvDbForRead).get());
  if (!table) return {};
  if (!drawn->styleName().isEmpty()) {
    // A match by name wins without any comparison of the look.
    const QvDbObjectId named = table->lookupRecordId(drawn->styleName());
    if (!named.isNull()) return named;
  }
  int taken = 0;
  for (QvDbSymbolTableIteratorPtr records = table->createIterator(); !records->done(); records->step()) {
    auto record = QvSmartPtr<QvDbTextStyleTableRecord>::cast(records->getRecordId().openObject(kQvDbForRead).get());
    if (!record) continue;
    // Counted before the look is tested, so a scan that finds no match has counted all such
    // records it could open.
    if (record->recordName().startsWith(kExplodedPrefix)) ++taken;
    if (!record->isShapeFile() && sameLook(record->drawingStyle(), *drawn)) return records->getRecordId();
  }
  return newExplodedStyle(*table, *drawn, taken);
}

// The order matters. Trimming first lets a blank underlined string end up empty, and doubling the
// percent signs of raw text must precede the inserted codes, which would otherwise be doubled too.
// Raw "50%%", underlined and overlined, becomes "%%O%%U50%%%%".
QvString textOf(const QvDrawnText& drawn) {
  QvString text = drawn.text;
  text.trimRightSpaces();
  if (text.isEmpty()) return text;
  if (drawn.raw) text.replaceText(u"%%", u"%%%%");
  const std::uint16_t flags = drawn.style != nullptr ? drawn.style->flags() : 0;
  if ((flags & QvGiTextStyle::kUnderlined) != 0) text.insertText(0, u"%%U");
  if ((flags & QvGiTextStyle::kOverlined) != 0) text.insertText(0, u"%%O");
  return text;
}

}  // namespace

QvDbEntityPtr qvTextOfDrawnString(QvDbDatabase* database, const QvDrawnText& drawn) {
  const QvString string = textOf(drawn);
  if (string.isEmpty()) return {};
  QvGeVector3d normal = drawn.normal;
  normal = normal.length() > 1e-100 ? normal / normal.length() : qvGeZAxis3d;
  QvGeVector3d xAxis = qvGeXAxis3d;
  // Rotation is measured from the X axis of the plane the normal defines, not from the world's.
  // With the normal along Z, a direction along Y gives 90 degrees.
  xAxis.applyTransform(QvGeTransform3d::planeToWorld(normal));
  QvDbTextPtr text = QvDbText::newInstance();
  text->assignNormal(normal);
  text->assignPosition(drawn.position);
  text->assignRotation(drawn.direction.length() > 1e-100 ? xAxis.angleAroundReference(drawn.direction, normal) : 0.0);
  if (drawn.height > 0.0) text->assignHeight(drawn.height);
  if (drawn.widthFactor > 0.0) text->assignWidthFactor(drawn.widthFactor);
  // Brings the angle to within half a turn either way: 350 degrees becomes -10 and is used, while
  // 100 stays 100, exceeds the limit and leaves the new text's own oblique angle.
  const double lean = std::remainder(drawn.oblique, 2 * M_PI);
  if (std::fabs(lean) <= kLargestOblique) text->assignOblique(lean);
  text->assignThickness(drawn.thickness);
  if (drawn.style != nullptr) {
    text->assignMirroredInX(drawn.style->isBackward());
    text->assignMirroredInY(drawn.style->isUpsideDown());
  }
  text->assignTextString(string);
  const QvDbObjectId style = styleFor(database, drawn.style);
  if (!style.isNull()) text->assignTextStyle(style);
  return QvDbEntityPtr(text.get());
}
