// The database's layout operations: the current space is the header's; the rest is the layouts'
// library's, reached through the services.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/raise.h"

namespace {

// Looks the operations up on every call, so nothing here keeps a pointer from before the database
// module started. The null branch has to leave the function, because ops is dereferenced right
// after it.
const QvDbLayoutOps& layoutOps() {
  const QvDbLayoutOps* ops = qvDbServices().layouts;
  if (ops == nullptr) QV_MODULE_NOT_STARTED("the layout operations (the database module is not started)");
  return *ops;
}

}  // namespace

// Any non-zero TILEMODE means model space. This choice does not go through layoutOps().
QvDbObjectId QvDbDatabase::currentSpaceId() { return valueTILEMODE() != 0 ? modelSpaceId() : paperSpaceId(); }

QvDbObjectId QvDbDatabase::activeLayoutId() { return layoutOps().activeLayoutId(*this); }

void QvDbDatabase::setCurrentLayoutById(QvDbObjectId layout) { layoutOps().setCurrentLayoutById(*this, layout); }

// Resolves the name to an id and hands over to setCurrentLayoutById, so both ways of switching end
// in the same operation.
void QvDbDatabase::setCurrentLayout(const QvString& name) {
  const QvDbObjectId layout = findLayout(name);
  // Raised before the switch is asked for, so an unknown name leaves the current layout as it was.
  if (layout.isNull()) qvRaise(eQvSetActiveLayoutFailed);
  setCurrentLayoutById(layout);
}

QvString QvDbDatabase::currentLayoutName(bool allowModel) { return layoutOps().currentLayoutName(*this, allowModel); }

QvDbObjectId QvDbDatabase::findLayout(const QvString& name) { return layoutOps().findLayout(*this, name); }

void QvDbDatabase::eraseLayout(const QvString& name) { layoutOps().eraseLayout(*this, name); }

QvDbObjectId QvDbDatabase::createLayout(const QvString& name, QvDbObjectId* blockRecord) {
  return layoutOps().createLayout(*this, name, blockRecord);
}

std::int32_t QvDbDatabase::layoutCount() { return layoutOps().layoutCount(*this); }

void QvDbDatabase::changeLayoutName(const QvString& oldName, const QvString& newName) {
  layoutOps().changeLayoutName(*this, oldName, newName);
}
