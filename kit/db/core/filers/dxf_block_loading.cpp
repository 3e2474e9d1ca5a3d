/*
 * Finds the block-loading extension through the registered record class on each call, keeping
 * nothing between calls.
 */
#include "kit/db/core/filers/dxf_block_loading.h"

#include "kit/db/core/object/class_lookup.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbDxfBlockLoadPE, QvRxObject, nullptr)

const QvDbDxfBlockLoadPE& qvDxfBlockLoading() {
  const QvRxClass* records = qvRegisteredClassNamed({u"AcDbBlockTableRecord"});
  const QvRxClass* protocol = QvDbDxfBlockLoadPE::staticClass();
  QvRxObject* found = records != nullptr && protocol != nullptr ? records->findProtocolExtension(protocol) : nullptr;
  // A cast of null stays null, so a missing class, protocol or extension reaches the same throw.
  const auto* loading = dynamic_cast<const QvDbDxfBlockLoadPE*>(found);
  if (loading == nullptr) qvRaise(eQvNotInitializedYet);
  return *loading;
}
