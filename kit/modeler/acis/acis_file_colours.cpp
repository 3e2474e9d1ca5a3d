// The colours and materials a model's faces and edges take through the model.
#include <vector>

#include "kit/modeler/acis/acis_colour_attrib.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"

namespace ACIS {

namespace {

// A null entity gives false, since dynamic_cast of a null pointer is null, so an empty slot in the
// list is passed over.
bool isColoured(const Entity* entity) {
  return dynamic_cast<const Face*>(entity) != nullptr || dynamic_cast<const Edge*>(entity) != nullptr;
}

}  // namespace

bool File::setColorOfAll(std::int32_t trueColor, std::int16_t index, bool onlyIfNone, unsigned kinds) {
  // Setting a colour adds and removes records: collect the coloured ones first.
  std::vector<Entity*> coloured;
  for (const auto& entity : entities_) {
    if (isColoured(entity.get())) coloured.push_back(entity.get());
  }
  bool removed = false;
  // The call stands left of the || so that it runs for each collected entity; with removed first,
  // the first true would short-circuit and leave the rest uncoloured.
  for (Entity* entity : coloured) removed = setColor(*entity, trueColor, index, true, onlyIfNone, kinds) || removed;
  // Record indices must match list positions again before the tables are rebuilt.
  renumber();
  rebuildIndexTables();
  return removed;
}

void File::setColorOf(Entity& entity, std::int32_t trueColor, std::int16_t index, bool onlyIfNone, unsigned kinds) {
  setColor(entity, trueColor, index, false, onlyIfNone, kinds);
  auto* face = dynamic_cast<Face*>(&entity);
  Loop* loop = face != nullptr ? face->firstLoop() : nullptr;
  if (loop == nullptr) return;
  // The walk follows the coedges' links, not entities_, so records added while colouring cannot
  // invalidate it. Edges found only on later loops, such as those round holes, are not reached.
  walkRing(loop->startCoedge(), [](Coedge& coedge) { return coedge.next(); }, [&](Coedge& coedge) {
    if (Edge* edge = coedge.edge()) setColor(*edge, trueColor, index, false, onlyIfNone, kinds);
  });
}

// The kind is tested before the lookup: kind 2 with number 5 could name an edge, but gives false
// here with nothing changed.
bool File::setFaceMaterial(int kind, std::int32_t faceNumber, std::int32_t material) {
  Entity* face = kind == 1 ? indexedEntity(kind, faceNumber) : nullptr;
  if (face == nullptr) return false;
  setMaterial(*face, material);
  rebuildIndexTables();
  return true;
}

bool File::setFaceMaterialMapper(int kind, std::int32_t faceNumber, const QvGeTransform3d& matrix,
                                 const std::int32_t (&codes)[3]) {
  Entity* face = kind == 1 ? indexedEntity(kind, faceNumber) : nullptr;
  if (face == nullptr) return false;
  setMaterialMapper(*face, matrix, codes);
  rebuildIndexTables();
  return true;
}

}  // namespace ACIS
