// Selections of a model's records and the copies made of them: a model of several bodies cut
// into one model a body, by writing each body's records as SAT text and reading that back.
#include <algorithm>

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_records.h"
#include "kit/modeler/acis/acis_topology.h"

namespace ACIS {

namespace {

// Selection mode 1 passes over these records: offerToSelection drops them, so the walk neither
// keeps them nor goes on from them.
bool isFaceModeContainer(const Entity* entity) {
  return dynamic_cast<const Shell*>(entity) != nullptr || dynamic_cast<const Face*>(entity) != nullptr ||
         dynamic_cast<const Lump*>(entity) != nullptr || dynamic_cast<const Wire*>(entity) != nullptr;
}

// Keeps the selection mode for the length of an operation, also when it fails.
class SelectionMode {
 public:
  SelectionMode(std::int32_t& mode, std::int32_t value) : mode_(mode) { mode_ = value; }
  // The mode always ends at 0, whatever it was before, so a guard belongs around an operation that
  // starts in mode 0.
  ~SelectionMode() { mode_ = 0; }
  SelectionMode(const SelectionMode&) = delete;
  SelectionMode& operator=(const SelectionMode&) = delete;

 private:
  std::int32_t& mode_;
};

}  // namespace

// Bodies are turned away, so a walk that starts at one body does not take in the record of
// another. Duplicates may pile up here until collectReachable removes them.
void File::offerToSelection(Entity* entity) {
  if (entity == nullptr || entity->isBody()) return;
  if (selectionMode_ == 1 && isFaceModeContainer(entity)) return;
  selection_.push_back(entity->recordIndex());
}

// Each round resolves the records the last round found, which offers their targets to the
// selection, until a round finds nothing new. If the entity points to 5 and 7, and 7 points to 5
// and 9, the selection grows from {5, 7} to {5, 7, 9} and the third round ends the walk.
void File::collectReachable(Entity* entity) {
  selection_.clear();
  entity->resolveReferences(true);
  std::vector<std::int32_t> walked;
  for (;;) {
    // set_difference needs both of its inputs sorted; walked is a copy of an earlier sorted
    // selection.
    std::sort(selection_.begin(), selection_.end());
    selection_.erase(std::unique(selection_.begin(), selection_.end()), selection_.end());
    std::vector<std::int32_t> fresh;
    std::set_difference(selection_.begin(), selection_.end(), walked.begin(), walked.end(), std::back_inserter(fresh));
    if (fresh.empty()) return;
    // The copy is taken before the loop because resolving appends to selection_.
    walked = selection_;
    for (std::int32_t index : fresh) entityAt(index)->resolveReferences(true);
  }
}

// A selected record is numbered by its place in the selection and any other gets -1: with {4, 9}
// selected, record 4 becomes 0 and record 9 becomes 1. The selection itself still holds the old
// numbers, by which writeSelection finds the records.
void File::numberSelection() {
  for (const auto& entity : entities_) entity->setRecordIndex(-1);
  for (std::size_t i = 0; i < selection_.size(); ++i) entityAt(selection_[i])->setRecordIndex(std::int32_t(i));
}

// The selected records, numbered as numberSelection numbered them, as SAT text of the model's
// version; a pointer to a record left out is written as none.
QvMemoryStreamPtr File::writeSelection() {
  std::vector<Entity*> selected;
  for (std::int32_t index : selection_) selected.push_back(entities_[std::size_t(index)].get());
  QvMemoryStreamPtr text = QvMemoryStream::newStream();
  const std::unique_ptr<StreamOut> out = newSatWriter(*text, version(), header_.absoluteTolerance);
  writeHeader(*out);
  resetSubtypeNumbers();
  for (Entity* entity : selected) {
    out->writeRecordNumber(entity->recordIndex());
    writeEntityRecord(*entity, *out);
  }
  out->writeEndMarker();
  text->rewind();
  return text;
}

// Gives a vertex without an edge the first edge, in record order, that starts or ends at it. A
// vertex that already has one keeps it.
void File::repairVertexEdges() {
  for (const auto& entity : entities_) {
    auto* edge = dynamic_cast<Edge*>(entity.get());
    if (edge == nullptr) continue;
    for (Vertex* vertex : {edge->startVertex(), edge->endVertex()}) {
      if (vertex != nullptr && vertex->edge() == nullptr) vertex->setLink(1, edge);
    }
  }
}

std::unique_ptr<File> File::modelFromSelection(const std::function<void()>& prepare) {
  QvMemoryStreamPtr text;
  try {
    numberSelection();
    if (prepare) prepare();
    text = writeSelection();
  } catch (...) {
    // Writing changed the record and subtype numbers of this model, so they are restored before
    // the error goes on.
    renumber();
    resetSubtypeNumbers();
    throw;
  }
  renumber();
  resetSubtypeNumbers();
  auto model = std::make_unique<File>();
  // This model has its own numbers back by now, so a failed read leaves them intact.
  if (!model->readFromStream(text.get(), nullptr, true, false)) raise(ErrorCode::kBadData);
  model->repairVertexEdges();
  return model;
}

std::unique_ptr<File> File::extractBody(Entity& body) {
  collectReachable(&body);
  // The walk leaves the body out, so it is added here, in front, and becomes record 0 of the new
  // text.
  selection_.insert(selection_.begin(), body.recordIndex());
  return modelFromSelection(nullptr);
}

bool File::splitBodies(std::vector<std::unique_ptr<File>>& models) {
  std::vector<Entity*> bodies;
  for (const auto& entity : entities_) {
    if (bodies.empty() && dynamic_cast<const Attrib_Unknown_AsmHeader*>(entity.get()) != nullptr) continue;
    // The bodies must stand together at the front, after at most some header attributes; the first
    // other record ends the search.
    if (!entity->isBody()) break;
    bodies.push_back(entity.get());
  }
  if (bodies.size() < 2) return false;
  const SelectionMode mode(selectionMode_, 2);
  // The new models are gathered here first, so an error in one body leaves the caller's list as it
  // was.
  std::vector<std::unique_ptr<File>> split;
  for (Entity* body : bodies) split.push_back(extractBody(*body));
  for (auto& model : split) models.push_back(std::move(model));
  return true;
}

}  // namespace ACIS
