// How an underlay reference draws. The converter installs no host module, so no definition
// loads: a shown reference marks the missing document with three lines of text in its own
// coordinates, the item's sheet at the bottom; the frame, which follows the loaded item's
// extents, and the item itself are never drawn.
#include "kit/db/core/database/database.h"
#include "kit/db/render/underlay.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/gi/geometry.h"
#include "kit/gi/text_style.h"
#include "kit/gi/world_draw.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"

namespace {

constexpr double kMissingTextSize = 0.2;
constexpr double kMissingLineStep = 1.0 / 3.0;

// The drawing style of the drawing's first text style record, at the texts' size.
QvGiTextStyle missingTextStyle(QvDbDatabase* database) {
  QvGiTextStyle style;
  if (database != nullptr) {
    const QvDbObjectPtr table = database->textStyleTableId().openObject(kQvDbForRead);
    if (const QvSmartPtr<QvDbSymbolTable> styles = QvSmartPtr<QvDbSymbolTable>::cast(table.get())) {
      const QvDbSymbolTableIteratorPtr first = styles->createIterator();
      if (!first->done()) {
        const QvDbObjectPtr record = first->getRecordId().openObject(kQvDbForRead);
        if (const QvSmartPtr<QvDbTextStyleTableRecord> text = QvSmartPtr<QvDbTextStyleTableRecord>::cast(record.get()))
          style = text->drawingStyle();
      }
    }
  }
  style.setTextSize(kMissingTextSize);
  return style;
}

bool drawsMissingTexts(std::uint32_t kind) {
  return kind == kQvGiRegenStandard || kind == kQvGiRegenHidden || kind == kQvGiRegenRendered;
}

}  // namespace

bool QvDbUnderlayReference::drawWorld(QvGiWorldDraw* draw) const {
  requireReadAccess();
  if (!isShown()) return false;
  const QvDbObjectPtr opened = definitionId().openObject(kQvDbForRead);
  // A reference whose definition is gone has nothing to name.
  if (!opened) return true;
  const QvDbUnderlayDefinitionPtr definition = QvDbUnderlayDefinitionPtr::cast(opened.get());
  if (!definition) qvRaise(eQvNotThatKindOfClass);
  if (!drawsMissingTexts(draw->regenerationKind())) return true;
  QvString sheet(u"Sheet: ");
  QvString file(u"File: ");
  const QvString lines[] = {sheet.append(definition->itemName()), file.append(definition->sourceFileName()),
                            QvString(u"Missing or invalid reference")};
  const QvGiTextStyle style = missingTextStyle(database());
  QvGiWorldGeometry& geometry = draw->geometry();
  geometry.pushModelTransform(transform());
  double y = 0.0;
  for (const QvString& line : lines) {
    geometry.drawTextStyled(QvGePoint3d(0.0, y, 0.0), qvGeZAxis3d, qvGeXAxis3d, line.c_str(), -1, false, style);
    y += kMissingLineStep;
  }
  geometry.popModelTransform();
  return true;
}

void QvDbUnderlayReference::drawViewport(QvGiViewportDraw*) const {
  // Only a loaded document has a frame or a drawing of its own.
  requireReadAccess();
}
