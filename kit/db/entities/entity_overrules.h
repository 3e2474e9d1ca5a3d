// Entity overrules: overrules (kit/rx/overrule.h) of an entity class that take over its
// transform, transformed copy and explode (the transform family), its geometric extents (the
// geometry family) or its sub-entity paths and selection markers (the sub-entity family).
// Each operation's default passes the call on to the next overrule of the chain, and the last
// one to the entity's own operation. The grip, snap, highlight and properties overrules are
// registered for clients; the kit's entities ask none of them.
#pragma once

#include "kit/db/entities/entity.h"
#include "kit/rx/overrule.h"
#include "kit/rx/rx_members.h"

class QvDbTransformOverrule : public QvRxOverrule {
  QV_RX_DECLARE_MEMBERS(QvDbTransformOverrule)

  virtual QvResultCode transformBy(QvDbEntity& entity, const QvGeTransform3d& matrix);
  virtual QvResultCode transformedCopy(const QvDbEntity& entity, const QvGeTransform3d& matrix,
                                       QvSmartPtr<QvDbEntity>& copy);
  virtual QvResultCode explode(const QvDbEntity& entity, QvArray<QvRxObjectPtr>& pieces);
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

class QvDbSubentityOverrule : public QvRxOverrule {
  QV_RX_DECLARE_MEMBERS(QvDbSubentityOverrule)

  virtual QvResultCode subentityPaths(const QvDbEntity& entity, std::int32_t type, std::int32_t marker,
                                      const QvGePoint3d& pick, const QvGeTransform3d& view,
                                      std::vector<QvDbFullSubentPath>& paths,
                                      const std::vector<QvDbObjectId>& insertStack);
  virtual QvResultCode selectionMarkers(const QvDbEntity& entity, const QvDbFullSubentPath& path,
                                        std::vector<std::int32_t>& markers);
  void linkNext(QvDbSubentityOverrule* next) { next_ = next; }

 private:
  QvDbSubentityOverrule* next_ = nullptr;
};

class QvDbGripOverrule : public QvRxOverrule {
  QV_RX_DECLARE_MEMBERS(QvDbGripOverrule)
};

class QvDbOsnapOverrule : public QvRxOverrule {
  QV_RX_DECLARE_MEMBERS(QvDbOsnapOverrule)
};

class QvDbHighlightOverrule : public QvRxOverrule {
  QV_RX_DECLARE_MEMBERS(QvDbHighlightOverrule)
};

class QvDbPropertiesOverrule : public QvRxOverrule {
  QV_RX_DECLARE_MEMBERS(QvDbPropertiesOverrule)
};
