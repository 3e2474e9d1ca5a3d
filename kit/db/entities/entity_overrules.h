// Entity overrules: overrules (kit/rx/overrule.h) of an entity class that take over its
// transform (the transform family) or its geometric extents (the geometry family). Each
// operation's default passes the call on to the next overrule of the chain, and the last one
// to the entity's own operation.
#pragma once

#include "kit/db/entities/entity.h"
#include "kit/rx/overrule.h"
#include "kit/rx/rx_members.h"

class QvDbTransformOverrule : public QvRxOverrule {
  QV_RX_DECLARE_MEMBERS(QvDbTransformOverrule)

  virtual QvResultCode transformBy(QvDbEntity& entity, const QvGeTransform3d& matrix);
  // The chain link, set when the chain is read.
  void linkNext(QvDbTransformOverrule* next) { next_ = next; }

 private:
  QvDbTransformOverrule* next_ = nullptr;
};

class QvDbGeometryOverrule : public QvRxOverrule {
  QV_RX_DECLARE_MEMBERS(QvDbGeometryOverrule)

  virtual QvResultCode geometricExtents(const QvDbEntity& entity, QvGeExtents3d& extents);
  void linkNext(QvDbGeometryOverrule* next) { next_ = next; }

 private:
  QvDbGeometryOverrule* next_ = nullptr;
};
