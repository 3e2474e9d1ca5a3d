#include "kit/modeler/subentity_path.h"

#include <memory>

namespace {

class SubentityOwner : public QvBrOwnerPath {
 public:
  explicit SubentityOwner(const QvArray<QvDbObjectId>& objectIds) : objectIds(objectIds) {}
  bool empty() const override { return objectIds.isEmpty(); }

  const QvArray<QvDbObjectId> objectIds;
};

}  // namespace

std::int32_t qvSetSubentityPath(QvBrEntity& handle, const QvBrBrep& brep, const QvDbSubentityPath& path) {
  return handle.bindSubentity(brep, std::make_shared<const SubentityOwner>(path.objectIds), path.kind, path.index);
}

std::int32_t qvGetSubentityPath(const QvBrEntity& handle, QvDbSubentityPath& out) {
  QvBrOwner owner;
  std::int32_t kind = 0, index = 0;
  const std::int32_t answer = handle.subentity(owner, kind, index);
  if (answer != kQvBrOk) return answer;
  const auto* objects = dynamic_cast<const SubentityOwner*>(owner.get());
  if (objects == nullptr) return kQvBrNotASubentity;
  out.objectIds = objects->objectIds;
  out.kind = kind;
  out.index = index;
  return kQvBrOk;
}
