// The path that names a subentity of a drawing object (the objects from the outermost down to
// the one holding the body, then the element's kind and number), and the B-rep handles' owner
// record that holds its objects: the handles of a body walked for a drawing object hand back
// the path of each element they stand for.
#pragma once

#include <cstdint>

#include "kit/db/core/ids/object_id.h"
#include "kit/ge/brep_handles.h"
#include "kit/rx/shared_array.h"

struct QvDbSubentityPath {
  // The drawing objects of the path; kept and handed back unchanged.
  QvArray<QvDbObjectId> objectIds;
  // 0 the whole body, 1 face, 2 edge, 3 vertex.
  std::int32_t kind = 0;
  // The element's number from 1 in the model's face, edge or vertex table.
  std::int32_t index = 0;
};

// The GS marker of a subentity: kind + 4 × index.
inline std::int64_t qvSubentityMarker(std::int32_t kind, std::int32_t index) {
  return std::int64_t(kind) + 4 * std::int64_t(index);
}

// Ties handle to a new owner record holding the path's objects, then binds it to the path's
// element of brep's model (QvBrEntity::bindSubentity): 0, or 1 for a kind other than 0 to 3.
std::int32_t qvSetSubentityPath(QvBrEntity& handle, const QvBrBrep& brep, const QvDbSubentityPath& path);
// The path of the element handle stands for: 0; 3 when the handle is empty or holds no
// objects; 1 when the element has no subentity number.
std::int32_t qvGetSubentityPath(const QvBrEntity& handle, QvDbSubentityPath& out);
