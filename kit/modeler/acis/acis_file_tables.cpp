// The model's face, edge and vertex tables and its kind, found by walking the first body, and
// whether it keeps records it could not read.
#include "kit/modeler/acis/acis_file.h"

#include <algorithm>

#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"

namespace ACIS {

namespace {

// Appends a record to its table when it is not there yet; the record keeps its number.
template <class T>
void appendNew(std::vector<std::int32_t>& table, T* record) {
  // A subentity index above 0 marks a record that is already in its table, which makes the test
  // for duplicates cheap. Records with a negative number are skipped too.
  if (record == nullptr || record->recordIndex() < 0 || record->subentityIndex() > 0) return;
  table.push_back(record->recordIndex());
  // The size is taken after the append, so numbers start at 1: the first record of a table gets 1.
  record->setSubentityIndex(std::int32_t(table.size()));
}

// The order of this walk decides the numbers in the tables: wires of the body first, then lump by
// lump and shell by shell the faces, then that shell's wires. Changing the order renumbers the
// faces, edges and vertices that callers look up.
class TableBuilder {
 public:
  TableBuilder(std::vector<std::int32_t>& faces, std::vector<std::int32_t>& edges, std::vector<std::int32_t>& vertices)
      : faces_(faces), edges_(edges), vertices_(vertices) {}

  void walkBody(Body& body) {
    walkWires(body.firstWire());
    walkChain(body.firstLump(), [](Lump& lump) { return lump.next(); }, [&](Lump& lump) {
      walkChain(lump.firstShell(), [](Shell& shell) { return shell.next(); }, [&](Shell& shell) {
        walkChain(shell.firstFace(), [](Face& face) { return face.next(); }, [&](Face& face) { walkFace(face); });
        walkWires(shell.firstWire());
      });
    });
  }

 private:
  void walkWires(Wire* first) {
    walkChain(first, [](Wire& wire) { return wire.next(); }, [&](Wire& wire) { walkCoedges(wire.firstCoedge()); });
  }

  void walkFace(Face& face) {
    appendNew(faces_, &face);
    walkChain(face.firstLoop(), [](Loop& loop) { return loop.next(); }, [&](Loop& loop) {
      Coedge* start = loop.startCoedge();
      // A loop without a start coedge is walked from its first coedge instead.
      walkCoedges(start != nullptr ? start : loop.firstCoedge());
    });
  }

  void walkCoedges(Coedge* start) {
    walkRing(start, [](Coedge& coedge) { return coedge.next(); }, [&](Coedge& coedge) {
      Edge* edge = coedge.edge();
      // A coedge without an edge adds nothing, but the ring is walked on.
      if (edge == nullptr) return;
      appendNew(edges_, edge);
      appendNew(vertices_, edge->startVertex());
      if (edge->endVertex() != edge->startVertex()) appendNew(vertices_, edge->endVertex());
    });
  }

  std::vector<std::int32_t>& faces_;
  std::vector<std::int32_t>& edges_;
  std::vector<std::int32_t>& vertices_;
};

}  // namespace

// The old marks must go before the walk, since appendNew would take a record that still has one as
// listed and leave it out of the new table.
void File::rebuildIndexTables() {
  faceTable_.clear();
  edgeTable_.clear();
  vertexTable_.clear();
  for (const auto& entity : entities_) {
    if (entity != nullptr) entity->clearSubentityIndex();
  }
  auto* body = dynamic_cast<Body*>(firstBody());
  if (body == nullptr) {
    // With no body to walk, the edges are listed in record order, and the face and vertex tables
    // stay empty.
    for (const auto& entity : entities_) appendNew(edgeTable_, dynamic_cast<Edge*>(entity.get()));
    return;
  }
  TableBuilder(faceTable_, edgeTable_, vertexTable_).walkBody(*body);
}

// Kind 1 is a face, 2 an edge and 3 a vertex. Numbers run from 1 to the size of the table, so
// number 1 reads slot 0; 0, a number past the end or another kind gives null.
Entity* File::indexedEntity(int kind, std::int32_t number) const {
  const std::vector<std::int32_t>* table = kind == 1 ? &faceTable_ : kind == 2 ? &edgeTable_ : kind == 3 ? &vertexTable_ : nullptr;
  if (table == nullptr || number < 1 || std::size_t(number) > table->size()) return nullptr;
  return entityAt((*table)[std::size_t(number) - 1]);
}

// Several bodies give 2 without a look at their faces. Otherwise the first body decides: none
// gives 0, a planar region 3, a closed face body 2 and any other 1.
std::int32_t File::modelKind() const {
  if (hasSeveralBodies()) return 2;
  auto* body = dynamic_cast<Body*>(firstBody());
  if (body == nullptr) return 0;
  if (body->isPlanarRegion()) return 3;
  return body->isClosedFaceBody() ? 2 : 1;
}

bool File::keepsUnreadRecords() const {
  const bool unreadRecord = std::any_of(entities_.begin(), entities_.end(), [](const std::unique_ptr<Entity>& entity) {
    if (entity->recordKind() == Entity::RecordKind::kUnknown) return true;
    // An attribute with an unread part does not count, though a record of unknown kind has already
    // counted above.
    return entity->unknownPart() != nullptr && entity->asAttrib() == nullptr;
  });
  return unreadRecord || std::any_of(subtypes_.begin(), subtypes_.end(), [](const std::unique_ptr<SubtypeObject>& subtype) {
           return subtype->keepsUnreadData();
         });
}

}  // namespace ACIS
