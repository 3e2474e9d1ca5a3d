// Turning an object into a proxy that keeps its fields in DWG form, and such a proxy back into
// an object of its class. The filing lives above the object base (the proxy filer is a DWG
// stream): the database module attaches the one implementation to the object class at its
// start, and the classes that save themselves as proxies, and the proxies, reach it here.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbProxyConversionPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbProxyConversionPE)

  // A new proxy object (not in a database) holding what object files after its common part,
  // as a file of version keeps it, with the references of those fields; object itself is not
  // changed (its extended data goes to the proxy with its id).
  virtual QvDbObjectPtr saveObjectAsProxy(QvDbObject* object, int version) const = 0;
  // The same for an entity: a new proxy entity holding what entity files after its common
  // entity part, with entity's common properties and graphics: those entity keeps, else what
  // it draws recorded for version. 5 (thrown) when entity is no entity.
  virtual QvDbObjectPtr saveEntityAsProxy(QvDbObject* entity, int version) const = 0;
  // The stored DWG-form data of proxy (resident, open for write) read into made (new, of the
  // proxy's class): proxy's common part, then the stored bits and references. proxy's id passes
  // to made before made reads; an error of the read is thrown (the caller gives the id back).
  virtual void replayDwgForm(QvDbObject* proxy, QvDbObject* made) const = 0;
};

// The implementation in place: code 254 while none is attached.
const QvDbProxyConversionPE& qvProxyConversion();
void qvAttachProxyConversion(QvDbProxyConversionPE* conversion);
void qvDetachProxyConversion();
