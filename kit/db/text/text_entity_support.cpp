/*
 * Stateless helpers that report trouble differently: opening a style answers null, while naming
 * one raises when there is no database to compare with.
 */
#include "kit/db/text/text_entity_support.h"

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/text/text.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

QvSmartPtr<QvDbTextStyleTableRecord> qvOpenTextStyle(QvDbObjectId id) {
  QvDbObjectPtr object;
  if (id.isNull() || id.openObjectWithResult(object, kQvDbForRead, true) != eQvOk) return nullptr;
  return QvSmartPtr<QvDbTextStyleTableRecord>::cast(object.get());
}

void qvWriteDxfTextStyleName(const QvDbObjectImpl& impl, QvDbObjectId style, QvDbDxfFiler* filer, int group) {
  // A filer that writes default values skips the comparison, so it gets the name even when impl
  // has no database.
  if (!filer->writesDefaultValues()) {
    if (impl.database() == nullptr) qvRaise(eQvNoDatabase);
    if (style == qvFirstTextStyleId(impl.database())) return;
  }
  filer->writeName(group, qvRecordNameOfId(style));
}

// Column 3 of the matrix is not read, so a translation leaves the vector unchanged; the result is
// not normalised, so a uniform scale of 2 doubles its length.
QvGeVector3d qvLinearPart(const QvGeTransform3d& m, const QvGeVector3d& v) {
  return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
          m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

QvGeVector3d qvTurnedAboutZ(const QvGeVector3d& vector, double angle) {
  QvGeVector3d turned = vector;
  return turned.rotateAboutAxis(angle, QvGeVector3d(0.0, 0.0, 1.0));
}
