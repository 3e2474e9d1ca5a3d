// The model's B-rep side: stepping through its lumps, shells, vertices and bodies in list
// order, through its faces and edges by their tables, and finding an element by its number.
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_topology.h"

namespace ACIS {

namespace {

// The iterator's element, else start, as a record of this model; null for none (or another
// model's).
const Entity* currentRecord(const File& file, const QvIBrEntity* start, const QvIBrEntity* iterator) {
  const auto* entity = dynamic_cast<const Entity*>(iterator != nullptr ? iterator : start);
  return entity != nullptr && entity->owningFile() == &file ? entity : nullptr;
}

// The next record of class T after the current one, wrapping round; start when there is none.
template <class T>
void nextInList(const File& file, QvIBrEntity* start, QvIBrEntity*& iterator) {
  const Entity* current = currentRecord(file, start, iterator);
  const std::size_t count = file.size();
  const std::size_t from = current != nullptr ? std::size_t(current->recordIndex()) + 1 : 0;
  for (std::size_t step = 0; step < count; ++step) {
    Entity* candidate = file.entityAt(std::int64_t((from + step) % count));
    if (dynamic_cast<T*>(candidate) != nullptr) {
      iterator = candidate;
      return;
    }
  }
  iterator = start;
}

// The next face or edge of the table; start after the last one or for one not in the table.
void nextInTable(const File& file, std::int32_t kind, QvIBrEntity* start, QvIBrEntity*& iterator) {
  const QvIBrEntity* current = iterator != nullptr ? iterator : start;
  if (current == nullptr) {
    iterator = file.indexedEntity(kind, 1);
    return;
  }
  std::int32_t currentKind = 0, number = 0;
  if (current->subentityId(currentKind, number) != 0 || currentKind != kind ||
      file.indexedEntity(kind, number) != current) {
    iterator = start;
    return;
  }
  Entity* next = file.indexedEntity(kind, number + 1);
  iterator = next != nullptr ? next : start;
}

}  // namespace

std::int32_t File::subentityId(std::int32_t& kind, std::int32_t& index) const {
  kind = index = 0;
  return 0;
}

void File::nextComplex(QvIBrEntity* start, QvIBrEntity*& iterator) { nextInList<Lump>(*this, start, iterator); }
void File::nextShell(QvIBrEntity* start, QvIBrEntity*& iterator) { nextInList<Shell>(*this, start, iterator); }
void File::nextVertex(QvIBrEntity* start, QvIBrEntity*& iterator) { nextInList<Vertex>(*this, start, iterator); }
void File::nextBrep(QvIBrEntity* start, QvIBrEntity*& iterator) { nextInList<Body>(*this, start, iterator); }
void File::nextFace(QvIBrEntity* start, QvIBrEntity*& iterator) { nextInTable(*this, 1, start, iterator); }
void File::nextEdge(QvIBrEntity* start, QvIBrEntity*& iterator) { nextInTable(*this, 2, start, iterator); }

QvIBrEntity* File::entityByIndex(int kind, std::int32_t number) {
  return number >= 1 ? indexedEntity(kind, number) : nullptr;
}

}  // namespace ACIS
