// A model cut into one model a face (with the curves of its free wires), a face subentity
// copied into a model of its own, and models joined into one.
#include <algorithm>
#include <unordered_set>

#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"
#include "kit/rx/memory_stream.h"

namespace ACIS {

namespace {

constexpr std::size_t kShellFirstFace = 3;
constexpr std::size_t kLumpFirstShell = 2;
constexpr std::size_t kBodyFirstLump = 1;
constexpr std::size_t kEdgeCoedge = 3;

// Links changed for the length of a copy and given back afterwards, also when it fails.
class LinkChanges {
 public:
  LinkChanges() = default;
  LinkChanges(const LinkChanges&) = delete;
  LinkChanges& operator=(const LinkChanges&) = delete;
  ~LinkChanges() {
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change)
      change->record->setLink(change->slot, change->was);
  }
  void set(TopologyRecord* record, std::size_t slot, Entity* target) {
    if (record == nullptr || record->link(slot) == target) return;
    changes_.push_back({record, slot, record->link(slot)});
    record->setLink(slot, target);
  }

 private:
  struct Change {
    TopologyRecord* record;
    std::size_t slot;
    Entity* was;
  };
  std::vector<Change> changes_;
};

// The kit curve of an edge, bounded by the edge; null for an edge without a curve of a built
// kind, or one that gives no kit curve.
std::unique_ptr<QvGeCurve3d> edgeCurve(Edge& edge) {
  const auto* record = dynamic_cast<const Curve*>(edge.curveRecord());
  if (record == nullptr) return nullptr;
  try {
    return record->definition().createKitCurve(QvGeInterval(edge.orientedStartParam(), edge.orientedEndParam()));
  } catch (const ABException&) {
    return nullptr;
  }
}

void appendCurve(Edge* edge, std::vector<std::unique_ptr<QvGeCurve3d>>& curves) {
  if (edge == nullptr) return;
  if (std::unique_ptr<QvGeCurve3d> curve = edgeCurve(*edge)) curves.push_back(std::move(curve));
}

// Keeps the selection mode for the length of an operation, also when it fails.
class SelectionModeFor {
 public:
  SelectionModeFor(std::int32_t& mode, std::int32_t value) : mode_(mode) { mode_ = value; }
  ~SelectionModeFor() { mode_ = 0; }
  SelectionModeFor(const SelectionModeFor&) = delete;
  SelectionModeFor& operator=(const SelectionModeFor&) = delete;

 private:
  std::int32_t& mode_;
};

}  // namespace

void File::selectFaceWithOwners(Face& face) {
  Shell* shell = face.shell();
  Lump* lump = shell != nullptr ? shell->lump() : nullptr;
  Body* body = lump != nullptr ? lump->body() : nullptr;
  for (Entity* owner : {static_cast<Entity*>(body), static_cast<Entity*>(lump), static_cast<Entity*>(shell)}) {
    if (owner != nullptr) selection_.push_back(owner->recordIndex());
  }
  selection_.push_back(face.recordIndex());
  std::sort(selection_.begin(), selection_.end());
  selection_.erase(std::unique(selection_.begin(), selection_.end()), selection_.end());
}

// The face heads its shell, the shell its lump, the lump its body while the copy is written;
// an edge whose coedge is left out names that coedge's partner. All is given back after.
std::unique_ptr<File> File::extractFace(Face& face) {
  collectReachable(&face);
  selectFaceWithOwners(face);
  LinkChanges changes;
  return modelFromSelection([&] {
    Shell* shell = face.shell();
    Lump* lump = shell != nullptr ? shell->lump() : nullptr;
    changes.set(shell, kShellFirstFace, &face);
    changes.set(lump, kLumpFirstShell, shell);
    changes.set(lump != nullptr ? lump->body() : nullptr, kBodyFirstLump, lump);
    for (std::int32_t index : selection_) {
      auto* edge = dynamic_cast<Edge*>(entityAt(index));
      Coedge* coedge = edge != nullptr ? edge->firstCoedge() : nullptr;
      if (coedge != nullptr && coedge->recordIndex() == -1) changes.set(edge, kEdgeCoedge, coedge->partner());
    }
  });
}

std::unique_ptr<File> File::extractIndexedFace(int kind, std::int32_t number) {
  auto* face = kind == 1 ? dynamic_cast<Face*>(indexedEntity(1, number)) : nullptr;
  if (face == nullptr) return nullptr;
  const SelectionModeFor mode(selectionMode_, 1);
  return extractFace(*face);
}

bool File::collectFaceCurves(Face& face, std::vector<std::unique_ptr<QvGeCurve3d>>& curves) {
  if (face.firstLoop() == nullptr) return false;
  walkChain(face.firstLoop(), [](Loop& loop) { return loop.next(); }, [&](Loop& loop) {
    walkRing(loop.startCoedge(), [](Coedge& coedge) { return coedge.next(); },
             [&](Coedge& coedge) { appendCurve(coedge.edge(), curves); });
  });
  return true;
}

// A wire's coedges from its first along next, until none, the first again, a coedge that is
// its own next, or any coedge met before.
void File::collectWireCurves(std::vector<std::unique_ptr<QvGeCurve3d>>& curves) {
  for (const auto& entity : entities_) {
    const auto* wire = dynamic_cast<const Wire*>(entity.get());
    if (wire == nullptr) continue;
    std::unordered_set<const Coedge*> met;
    for (Coedge* coedge = wire->firstCoedge(); coedge != nullptr && met.insert(coedge).second;
         coedge = coedge->next()) {
      appendCurve(coedge->edge(), curves);
      if (coedge->next() == coedge) break;
    }
  }
}

bool File::explodeFaces(std::vector<std::unique_ptr<File>>& models, std::vector<std::unique_ptr<QvGeCurve3d>>& curves) {
  if (curves.empty() && faceTable_.size() == 1) {
    auto* face = dynamic_cast<Face*>(indexedEntity(1, 1));
    return face != nullptr && collectFaceCurves(*face, curves);
  }
  for (std::size_t number = 1; number <= faceTable_.size(); ++number) {
    if (auto* face = dynamic_cast<Face*>(indexedEntity(1, std::int32_t(number)))) models.push_back(extractFace(*face));
  }
  return true;
}

bool File::explode(std::vector<std::unique_ptr<File>>& models, std::vector<std::unique_ptr<QvGeCurve3d>>& curves) {
  const SelectionModeFor mode(selectionMode_, 1);
  collectWireCurves(curves);
  return explodeFaces(models, curves);
}

bool File::mergeModels(const std::vector<File*>& others, bool rewrite) {
  for (File* other : others) {
    if (other == nullptr || other == this) continue;
    auto& theirs = other->entities_;
    const bool header = !theirs.empty() && dynamic_cast<const Attrib_Unknown_AsmHeader*>(theirs.front().get());
    for (std::size_t i = header ? 1 : 0; i < theirs.size(); ++i) {
      theirs[i]->setOwningFile(this);
      entities_.push_back(std::move(theirs[i]));
    }
    for (auto& subtype : other->subtypes_) {
      subtype->setOwningFile(this);
      subtypes_.push_back(std::move(subtype));
    }
    other->clear();
  }
  resetSubtypeNumbers();
  moveBodiesFirst();
  renumber();
  rebuildIndexTables();
  if (!rewrite) return true;
  QvMemoryStreamPtr sab = QvMemoryStream::newStream(2048);
  writeToStream(*sab, kQvAcisSab, standardForm_);
  sab->rewind();
  return readFromStream(sab.get(), nullptr, standardForm_, false);
}

}  // namespace ACIS
