#include "kit/modeler/modeler_entity_filing.h"

#include "kit/db/entities/entity.h"

namespace {

using Context = QvFieldContext<QvDbModelerGeometryImpl>;

// The record is a stream of modeler data, not rows.
const QvFieldRows<QvDbModelerGeometryImpl> kNoModelerRows(static_cast<const QvFieldRow<QvDbModelerGeometryImpl>*>(nullptr),
                                                          0);

QvResultCode writeDwgItems(Context& context, QvDbDwgFiler* filer) {
  context.impl.dwgOutFields(filer, *static_cast<const QvDbEntity*>(context.record));
  return eQvOk;
}
QvResultCode readDwgItems(Context& context, QvDbDwgFiler* filer) { return context.impl.dwgInFields(filer); }
QvResultCode writeDxfGroups(Context& context, QvDbDxfFiler* filer) {
  context.impl.dxfOutFields(filer);
  return eQvOk;
}
QvResultCode readDxfGroups(Context& context, QvDbDxfFiler* filer) { return context.impl.dxfInFields(filer); }

const QvRowFiling<QvDbModelerGeometryImpl> kModelerEntityFiling{.rows = kNoModelerRows,
                                                                .noDxfUpTo = kQvDwgVersionR12,
                                                                .writeDwgItems = writeDwgItems,
                                                                .readDwgItems = readDwgItems,
                                                                .writeDxfGroups = writeDxfGroups,
                                                                .readDxfGroupsBy = readDxfGroups};

}  // namespace

const QvRowFiling<QvDbModelerGeometryImpl>& qvModelerEntityFiling() { return kModelerEntityFiling; }
