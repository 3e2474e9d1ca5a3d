// The layers of implementation records that keep references to style-like records, each a
// template over the record class it extends (its fields come after that class's):
//   QvPlotStyleRef<Base>  plot style name, linetype and material ids (entities, layer records);
//   QvDimStyleRef<Base>   the dimension style id, checked by the audit (dimensions, leaders,
//                         tolerances);
//   QvTextStyleRef<Base>  the text style id (texts, attributes).
// Every id is null when new. The linetype answers the database's "ByLayer" linetype while none
// is stored, and keeps it when it belongs to the object's own database.
#pragma once

#include "kit/db/core/object/object_impl.h"

class QvAuditInfo;

// The stored linetype id, else the default of the object's database (null without one),
// cached in stored when it belongs to that database.
QvDbObjectId qvLinetypeIdOrByLayer(QvDbObjectImpl& impl, QvDbObjectId& stored);
// The dimension-style audit of object (after its base audit): a style id that does not open as
// a record of the dimension style table is reported with the database's first dimension style
// as default, and replaced by it when fixing.
void qvAuditDimStyleId(QvDbObject* object, QvDbObjectId& dimStyleId, QvAuditInfo* info);

template <class Base>
class QvPlotStyleRef : public Base {
 public:
  // Used when an entity's plot style is given by id.
  QvDbObjectId plotStyleNameId;

  virtual QvDbObjectId linetypeId() { return qvLinetypeIdOrByLayer(*this, linetypeId_); }
  // Stores id; an object without a database takes the id's. toSubEntities is for entities
  // that pass the linetype on to their parts; it changes nothing here.
  virtual void storeLinetypeId(QvDbObjectId id, bool toSubEntities = false) {
    static_cast<void>(toSubEntities);
    linetypeId_ = id;
    this->adoptDatabase(id.database());
  }
  // The stored material id, null or not.
  virtual QvDbObjectId materialId() { return materialId_; }

 protected:
  QvDbObjectId linetypeId_;
  QvDbObjectId materialId_;
};

template <class Base>
class QvDimStyleRef : public Base {
 public:
  QvDbObjectId dimStyleId;

  void audit(QvDbObject* object, QvAuditInfo* info) override {
    Base::audit(object, info);
    qvAuditDimStyleId(object, dimStyleId, info);
  }
};

template <class Base>
class QvTextStyleRef : public Base {
 public:
  QvDbObjectId textStyleId;
};
