// Proxy data kept in DXF form (DXF items coded as bits) is read and written by DXF filers over
// bit streams, which live above the proxies: the database module attaches the one
// implementation to the proxy object class at its start, and the proxy data reaches it here.
#pragma once

#include "kit/rx/result_codes.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;
class QvDbDwgFiler;
class QvDbDxfFiler;
class QvDbObject;
class QvProxyStuff;

class QvProxyDxfFormPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvProxyDxfFormPE)

  // Copies the items of source, up to the record's end or its extended data, into stuff's
  // data (texts into its strings when its format version keeps them apart) and references,
  // ending them with the end code 0; the bit counts follow.
  virtual void capture(QvDbDxfFiler* source, QvProxyStuff& stuff) const = 0;
  // Copies the stored items to out, up to the end code.
  virtual void copyOut(const QvProxyStuff& stuff, QvDbDxfFiler* out) const = 0;
  // Whether the stored items read as items up to the end code (data a file only claims to
  // hold in DXF form may not), the first of them a subclass marker (where a proxy record's
  // items start).
  virtual bool readsAsItems(const QvProxyStuff& stuff, QvDbDatabase* database) const = 0;
  // Writes the stored items into the object stream out in its own string layout (texts go
  // where out puts them), ids left to the references the proxy writes after them; then the
  // end code 0.
  virtual void reencode(const QvProxyStuff& stuff, QvDbDwgFiler* out) const = 0;
  // Lets object read its DXF fields from the stored items (ids from stuff's references in
  // order); its answer.
  virtual QvResultCode readInto(const QvProxyStuff& stuff, QvDbObject* object) const = 0;
};

// The implementation in place: code 3 while the database module has attached none.
const QvProxyDxfFormPE& qvProxyDxfForm();
void qvAttachProxyDxfForm(QvProxyDxfFormPE* form);
void qvDetachProxyDxfForm();
