/*
 * Finishes a dimension style's text style and arrow blocks after its record was read from DXF. The
 * record readers create a resolver with the names they could not look up and hand it to the
 * loader's controller, which keeps it until resolve opens the record again by its id. Without a
 * DXF loader the resolver is dropped and the style stays as read.
 */
#include "kit/db/symtab/dim_style_dxf_resolver.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/rx/raise.h"

namespace {

// The first record of the drawing's text style table; null when there is none.
QvDbObjectId firstTextStyleId(QvDbDatabase* database) {
  const QvDbObjectPtr table = database->textStyleTableId().openObject(kQvDbForRead);
  if (!table) return QvDbObjectId();
  const auto& items = static_cast<const QvDbSymbolTable*>(table.get())->tableImpl()->items();
  return items.empty() ? QvDbObjectId() : items.front();
}

}  // namespace

DimStyleDxfLoadResolver::DimStyleDxfLoadResolver(QvDbObjectId record, int mode,
                                                 const QvString& blockName,
                                                 const QvString& block1Name,
                                                 const QvString& block2Name)
    : record(record), mode(mode), blockNames{blockName, block1Name, block2Name} {}

QvSmartPtr<DimStyleDxfLoadResolver> DimStyleDxfLoadResolver::create(
    QvDbObjectId record, int mode, const QvString& blockName, const QvString& block1Name,
    const QvString& block2Name) {
  return QvRxObjectImpl<DimStyleDxfLoadResolver>::createObject(record, mode, blockName,
                                                               block1Name, block2Name);
}

void DimStyleDxfLoadResolver::resolve() {
  if (record.isErased()) return;
  const QvDbObjectPtr object = record.safeOpenObject(kQvDbForWrite);
  auto* style = dynamic_cast<QvDbDimStyleTableRecord*>(object.get());
  if (style == nullptr) qvRaise(eQvNotThatKindOfClass);
  QvDbDimStyleTableRecordImpl& info = *style->dimStyleImpl();
  QvDbDatabase* database = style->database();
  // With kTextStyleGiven neither mode line applies, so the text style the record named stays.
  if (mode == kFirstTextStyle) info.dimtxsty = firstTextStyleId(database);
  if (mode == kTextStyleOfHeader) info.dimtxsty = database->valueTEXTSTYLE();
  // This order must match the constructor's names and the readers' groups 5, 6 and 7: a name from
  // group 6 sits at index 1 and sets dimblk1.
  QvDbObjectId* arrows[] = {&info.dimblk, &info.dimblk1, &info.dimblk2};
  for (int i = 0; i < 3; ++i) {
    if (!blockNames[i].isEmpty()) *arrows[i] = qvArrowheadBlockId(blockNames[i], database);
  }
}

// The callers' smart pointers let go right after this call, so the resolver lasts only while the
// controller holds a reference.
void qvHandDimStyleResolver(QvDbDxfFiler* filer, DimStyleDxfLoadResolver* resolver) {
  QvDbFilerController* controller = filer->controller();
  if (controller != nullptr && controller->isDxfLoader()) controller->addResolver(resolver);
}
