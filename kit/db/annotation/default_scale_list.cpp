/*
 * Builds the default scale list from a constant table: the scale dictionary is opened or made,
 * each table row becomes a scale object filed under a key counted from the row's position, and the
 * id of the first one is kept. That id is then bound to a new annotation scale, which becomes the
 * database's current one.
 */
#include "kit/db/annotation/default_scale_list.h"

#include "kit/db/annotation/annotation_scale.h"
#include "kit/db/annotation/annotation_scale_collection.h"
#include "kit/db/annotation/scale.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/raise.h"

namespace {

struct DefaultScale {
  const char16_t* name;
  double paperUnits;
  double drawingUnits;
  bool inches;  // the name is inches of paper per foot of drawing: `name" = 1'-0"`
};

// Row order matters: the first row becomes the unit scale and the current scale, and the position
// of a row decides its key. Inch rows count paper in inches against 12 drawing units, so 1/8 is
// 0.125 to 12, a ratio of 1 to 96.
constexpr DefaultScale kDefaultScales[] = {
    {u"1:1", 1, 1, false},          {u"1:2", 1, 2, false},        {u"1:4", 1, 4, false},
    {u"1:5", 1, 5, false},          {u"1:8", 1, 8, false},        {u"1:10", 1, 10, false},
    {u"1:16", 1, 16, false},        {u"1:20", 1, 20, false},      {u"1:30", 1, 30, false},
    {u"1:40", 1, 40, false},        {u"1:50", 1, 50, false},      {u"1:100", 1, 100, false},
    {u"2:1", 2, 1, false},          {u"4:1", 4, 1, false},        {u"8:1", 8, 1, false},
    {u"10:1", 10, 1, false},        {u"100:1", 100, 1, false},    {u"1/128", 0.0078125, 12, true},
    {u"1/64", 0.015625, 12, true},  {u"1/32", 0.03125, 12, true}, {u"1/16", 0.0625, 12, true},
    {u"3/32", 0.09375, 12, true},   {u"1/8", 0.125, 12, true},    {u"3/16", 0.1875, 12, true},
    {u"1/4", 0.25, 12, true},       {u"3/8", 0.375, 12, true},    {u"1/2", 0.5, 12, true},
    {u"3/4", 0.75, 12, true},       {u"1", 1, 12, true},          {u"1-1/2", 1.5, 12, true},
    {u"3", 3, 12, true},            {u"6", 6, 12, true},          {u"1'-0", 12, 12, true},
};

QvString nameOf(const DefaultScale& row) {
  QvString name(row.name);
  // Completes the short name of an inch row: 1/8 becomes 1/8" = 1'-0".
  if (row.inches) name.appendWide(u"\" = 1'-0\"");
  return name;
}

// The scale dictionary open for write, made when missing.
QvDbDictionaryPtr openOrMakeScaleList(QvDbDatabase& database) {
  const QvDbDictionaryPtr named(database.namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  const QvString key(qvDbNameAcadScaleList);
  if (named->hasName(key)) {
    // A damaged drawing may name something else, or nothing that opens, as its scale list:
    // refused, never taken for a dictionary.
    QvDbDictionaryPtr list(named->openEntry(key, kQvDbForWrite));
    if (list.isNull()) qvRaise(eQvNotThatKindOfClass);
    return list;
  }
  QvDbDictionaryPtr made = QvDbDictionary::newInstance();
  named->putEntry(key, made.get());
  return made;
}

}  // namespace

void qvCreateDefaultScaleList(QvDbDatabase& database) {
  QvDbObjectId unitScale;
  {
    // The inner block releases the dictionary, open for write, before the unit scale is bound;
    // only its id is carried out.
    const QvDbDictionaryPtr scales = openOrMakeScaleList(database);
    // This leaves the whole function, so a list that already has entries also keeps the current
    // annotation scale unchanged.
    if (scales->entryCount() > 0) return;
    int n = 0;
    for (const DefaultScale& row : kDefaultScales) {
      QvDbScalePtr scale = QvDbScale::newInstance();
      scale->setScaleName(nameOf(row));
      scale->setDrawingUnits(row.drawingUnits);
      scale->setPaperUnits(row.paperUnits);
      // n is still the index of this row, as it is raised only in the putEntry call below; the
      // flag is therefore true for "1:1" alone.
      scale->setIsUnitScale(n == 0);
      const QvDbObjectId id = scales->putEntry(qvScaleListKey(n++), scale.get());
      if (unitScale.isNull()) unitScale = id;
    }
  }
  QvDbAnnotationScalePtr current = QvDbAnnotationScale::newInstance();
  current->bindScale(unitScale);
  database.assignCANNOSCALE(QvSmartPtr<QvRxObject>(current.get()));
}
