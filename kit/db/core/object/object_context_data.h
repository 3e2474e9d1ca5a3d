// Context data: the persistent copy of an annotative entity's scale-dependent values for one
// context (one annotation scale). This level holds the record's format version, whether it is
// the entity's default data (whose values the entity itself carries too) and the context it
// belongs to; the levels above add how the context is stored and the values themselves.
#pragma once

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/object/object_impl.h"

class QvDbObjectContextDataImpl : public QvDbObjectImpl {
 public:
  std::int16_t version = 3;
  bool isDefault = false;
  QvDbObjectContextPtr context;
};

class QvDbObjectContextData : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbObjectContextData)

  explicit QvDbObjectContextData(QvDbObjectContextDataImpl* impl) : QvDbObject(impl) {}
  QvDbObjectContextDataImpl* contextDataImpl() const { return static_cast<QvDbObjectContextDataImpl*>(impl()); }

  bool isDefaultEntry() const;
  void setDefaultEntry(bool value);
  std::int16_t version() const;

  // The context held (not referenced; null for none).
  virtual QvDbObjectContext* contextObject() const;
  // Whether the data has a context and it has context's identifier.
  bool matchesContext(const QvDbObjectContext* context) const;
  // Holds context (a reference added), releasing the one held before.
  virtual void setContextObject(QvDbObjectContext* context);
  void clearContextObject();

  // The record's fields above this level (how the context is stored, then the class's values):
  // what the context data manager files for its in-memory copies.
  virtual QvResultCode dwgInContextFields(QvDbDwgFiler* filer);
  virtual void dwgOutContextFields(QvDbDwgFiler* filer) const;

  // The version and the default flag, then the fields above this level.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // The subclass "AcDbObjectContextData": version (70) and default flag (290). A record without
  // it keeps the initial values. Written, the version is 4 for files newer than 2007, else the
  // stored one capped at 3; the written value is kept.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

  // object as context data: 63 for another class, or null.
  static QvDbObjectContextData* castOrThrow(QvDbObject* object);
};
using QvDbObjectContextDataPtr = QvSmartPtr<QvDbObjectContextData>;
