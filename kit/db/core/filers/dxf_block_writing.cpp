/*
 * Fetches the extension through which block records are listed and walked for DXF, searching anew
 * at each call.
 */
#include "kit/db/core/filers/dxf_block_writing.h"

#include "kit/db/core/object/class_lookup.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbDxfBlockWritePE, QvRxObject, nullptr)

const QvDbDxfBlockWritePE& qvDxfBlockWriting() {
  const QvRxClass* records = qvRegisteredClassNamed({u"AcDbBlockTableRecord"});
  const QvRxClass* protocol = QvDbDxfBlockWritePE::staticClass();
  // Both classes must exist before the lookup; lacking either counts as not attached.
  QvRxObject* found = records != nullptr && protocol != nullptr ? records->findProtocolExtension(protocol) : nullptr;
  const auto* writing = dynamic_cast<const QvDbDxfBlockWritePE*>(found);
  if (writing == nullptr) qvRaise(eQvNotInitializedYet);
  return *writing;
}
