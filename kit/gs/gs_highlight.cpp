// Highlighting through the graphics cache. A drawable highlighted whole is marked on its entity
// node; a highlighted sub-entity joins the model's highlight tree, a branch per drawable on its
// path with the sub-entity's marker on the branch of the drawable that owns it. Either way the
// node is drawn again, so the next update draws exactly the drawables whose highlighting
// changed. While a view draws, the branch of the drawable being drawn is current, and the view
// draws highlighted while the marker of the sub-entity being drawn is on it.
#include <algorithm>

#include "kit/gi/geometry.h"
#include "kit/gs/base_view.h"
#include "kit/gs/gs_cache.h"

bool QvGsHighlightBranch::hasMarker(std::int32_t marker) const {
  return std::find(markers_.begin(), markers_.end(), marker) != markers_.end();
}

// The pointers are borrowed: children_ keeps ownership, and a pointer is good only until its
// branch is pruned or dropped.
std::vector<const QvGsHighlightBranch*> QvGsHighlightBranch::children() const {
  std::vector<const QvGsHighlightBranch*> list;
  for (const auto& child : children_) list.push_back(child.get());
  return list;
}

// Lists the top level only, newest branch first, because branchOf inserts at the front; the
// pointers are borrowed here too.
std::vector<const QvGsHighlightBranch*> QvGsBaseModel::highlightBranches() const {
  std::vector<const QvGsHighlightBranch*> list;
  for (const auto& branch : highlightRoots_) list.push_back(branch.get());
  return list;
}

// Prefers the pointer the path carries and opens the drawable by its id otherwise. The holder is
// there to keep an opened drawable alive, so it has to outlive the use of the result. Null comes
// back when there is neither a pointer nor an id, or no opener is set.
const QvGiDrawable* QvGsBaseModel::pathDrawable(const QvGiPathNode& node, QvSmartPtr<QvGiDrawable>& holder) const {
  if (node.drawable() != nullptr) return node.drawable();
  if (node.drawableId() == nullptr || !opener_) return nullptr;
  return opener_(node.drawableId(), holder);
}

void QvGsBaseModel::modifiedOnPath(const QvGiPathNode& level, const QvGiDrawable& drawable) {
  QvSmartPtr<QvGiDrawable> holder;
  // The drawable's parent is the next level up the path; the topmost level has none and passes
  // null.
  onModified(drawable, level.parent() != nullptr ? pathDrawable(*level.parent(), holder) : nullptr);
}

// Walks the path from its outermost level inwards and returns the branch of the innermost one.
// With make, absent levels are created on the way; without it, the first absent level ends the
// search with null and the tree stays unchanged.
QvGsHighlightBranch* QvGsBaseModel::branchOf(const QvGiPathNode& path, bool make) {
  std::vector<const QvGiPathNode*> chain;
  // The path links only from child to parent, so the levels are collected first and then read
  // backwards.
  for (const QvGiPathNode* level = &path; level != nullptr; level = level->parent()) chain.push_back(level);
  BranchList* list = &highlightRoots_;
  QvGsHighlightBranch* above = nullptr;
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    const QvGiPathNode& node = **level;
    QvSmartPtr<QvGiDrawable> holder;
    const QvGiDrawable* drawable = pathDrawable(node, holder);
    QvGsNode* entity = drawable != nullptr ? drawable->graphicsCache() : nullptr;
    // A container node, or a node of another model, cannot carry a branch of this tree; such a
    // level is found by its id and drawable pointer instead.
    if (entity != nullptr && (entity->model() != this || entity->isContainer())) entity = nullptr;
    QvGsHighlightBranch* branch = nullptr;
    if (entity != nullptr) {
      branch = entity->branch_;
    } else {
      for (const auto& candidate : *list)
        if (candidate->id_ == node.drawableId() && candidate->drawable_ == node.drawable()) {
          branch = candidate.get();
          break;
        }
    }
    if (branch == nullptr) {
      if (!make) return nullptr;
      auto made = std::make_unique<QvGsHighlightBranch>();
      made->parent_ = above;
      made->id_ = node.drawableId();
      made->drawable_ = node.drawable();
      if (entity != nullptr) {
        made->node_ = entity;
        // The link runs both ways: the node finds its branch without a search, and pruning uses
        // node_ to clear this pointer.
        entity->branch_ = made.get();
      }
      branch = made.get();
      // Moving the unique_ptr leaves the branch at the same address, so the raw pointers taken
      // above stay valid.
      list->insert(list->begin(), std::move(made));
    }
    above = branch;
    list = &branch->children_;
  }
  return above;
}

void QvGsBaseModel::addHighlightPath(const QvGiPathNode& path) {
  QvGsHighlightBranch* branch = branchOf(path, true);
  // Each marker is held once per branch, so one removal is enough to undo repeated additions.
  if (branch == nullptr || branch->hasMarker(path.selectionMarker())) return;
  branch->markers_.push_back(path.selectionMarker());
  // Set but never cleared here; the caller resets the flag before the change it wants to observe.
  markersChanged_ = true;
}

void QvGsBaseModel::removeHighlightPath(const QvGiPathNode& path) {
  // Drawing must not go on with a branch that the pruning below may destroy.
  current_ = nullptr;
  QvGsHighlightBranch* branch = branchOf(path, false);
  if (branch == nullptr) return;
  const auto at = std::find(branch->markers_.begin(), branch->markers_.end(), path.selectionMarker());
  if (at == branch->markers_.end()) return;
  branch->markers_.erase(at);
  markersChanged_ = true;
  pruneBranch(branch);
}

// Removes a branch without markers and children, then climbs as long as the parent has become
// empty too. For a root with one child that held only marker 5, removing 5 takes away both; if the
// root holds marker 3, the climb stops there.
void QvGsBaseModel::pruneBranch(QvGsHighlightBranch* branch) {
  while (branch != nullptr && branch->children_.empty() && branch->markers_.empty()) {
    // Read before the erase, which destroys the branch.
    QvGsHighlightBranch* above = branch->parent_;
    if (branch->node_ != nullptr) branch->node_->branch_ = nullptr;
    if (current_ == branch) current_ = nullptr;
    if (saved_ == branch) saved_ = nullptr;
    BranchList& list = above != nullptr ? above->children_ : highlightRoots_;
    list.erase(std::find_if(list.begin(), list.end(), [&](const auto& b) { return b.get() == branch; }));
    branch = above;
  }
}

// Takes down whole subtrees, clearing the nodes' pointers to them first. It leaves current_ and
// saved_ alone, so the caller has to clear those.
void QvGsBaseModel::unlinkBranches(BranchList& list) {
  for (const auto& branch : list) {
    if (branch->node_ != nullptr) branch->node_->branch_ = nullptr;
    unlinkBranches(branch->children_);
  }
  list.clear();
}

// Takes the node's branch out of the tree together with everything below it. The result tells
// whether the branch itself held markers; those of its descendants do not count.
bool QvGsBaseModel::dropBranchOf(QvGsNode* node) {
  current_ = saved_ = nullptr;
  if (node == nullptr || node->model() != this || node->branch_ == nullptr) return false;
  QvGsHighlightBranch* branch = node->branch_;
  unlinkBranches(branch->children_);
  const bool hadMarkers = !branch->markers_.empty();
  if (hadMarkers) markersChanged_ = true;
  // With children and markers both gone, pruneBranch accepts the branch and also removes parents
  // left empty.
  branch->markers_.clear();
  pruneBranch(branch);
  node->branch_ = nullptr;
  return hadMarkers;
}

bool QvGsBaseModel::dropHighlightBranch(const QvGiDrawable& drawable) {
  markersChanged_ = false;
  dropBranchOf(drawable.graphicsCache());
  return markersChanged_;
}

void QvGsBaseModel::highlight(const QvGiPathNode& path, bool on) {
  // Marker 0 means the drawable as a whole, and the state is then applied to each level of the
  // path that is not a container.
  if (path.selectionMarker() == 0) {
    constexpr std::uint32_t kWhole = QvGsNode::kHighlightedWhole | QvGsNode::kHighlighted;
    for (const QvGiPathNode* level = &path; level != nullptr; level = level->parent()) {
      QvSmartPtr<QvGiDrawable> holder;
      const QvGiDrawable* drawable = pathDrawable(*level, holder);
      if (drawable == nullptr) continue;
      QvGsNode* node = newNode(*drawable);
      if (node->isContainer()) continue;
      const bool whole = (node->flags_ & QvGsNode::kHighlightedWhole) != 0;
      const bool markers = (node->flags_ & QvGsNode::kHighlightedMarkers) != 0;
      // A level already in the wanted state is not drawn again, unless it has marker highlighting
      // to be replaced.
      if (whole == on && !markers) continue;
      if (markers) {
        // Whole highlighting and markers exclude each other on a node, so the branch goes before
        // the whole state is set or cleared.
        dropBranchOf(node);
        node->flags_ &= ~QvGsNode::kHighlightedMarkers;
      }
      modifiedOnPath(*level, *drawable);
      node->flags_ = on ? node->flags_ | kWhole : node->flags_ & ~kWhole;
    }
    return;
  }
  // Reset so that the flag afterwards tells whether this call really added or removed a marker.
  markersChanged_ = false;
  QvSmartPtr<QvGiDrawable> holder;
  const QvGiDrawable* drawable = pathDrawable(path, holder);
  // The node first, so that the drawable's branch belongs to it.
  QvGsNode* node = drawable != nullptr && on ? newNode(*drawable) : nullptr;
  if (on)
    addHighlightPath(path);
  else
    removeHighlightPath(path);
  // The tree has been updated by now; without a drawable there is no node to flag or redraw.
  if (drawable == nullptr) return;
  if (node == nullptr) node = newNode(*drawable);
  // Adding a marker that is already there, or removing an absent one, causes no redraw.
  if (node->isContainer() || !markersChanged_) return;
  modifiedOnPath(path, *drawable);
  node->flags_ &= ~QvGsNode::kHighlightedWhole;
  node->flags_ = on ? node->flags_ | QvGsNode::kHighlighted : node->flags_ & ~QvGsNode::kHighlighted;
  // A node whose last marker went has lost its branch with it.
  node->flags_ = node->branch_ != nullptr && !node->branch_->markers_.empty()
                     ? node->flags_ | QvGsNode::kHighlightedMarkers
                     : node->flags_ & ~QvGsNode::kHighlightedMarkers;
  // A drawable nested in another that its block holds (an entity of an inserted block) is
  // drawn by the drawables around it: the first of them a block holds is drawn again too.
  if ((node->flags_ & QvGsNode::kInContainer) != 0) return;
  for (const QvGiPathNode* level = path.parent(); level != nullptr; level = level->parent()) {
    QvSmartPtr<QvGiDrawable> levelHolder;
    const QvGiDrawable* around = pathDrawable(*level, levelHolder);
    QvGsNode* aroundNode = around != nullptr ? around->graphicsCache() : nullptr;
    // Levels without an entity node in this model are skipped, and the search goes on outwards.
    if (aroundNode == nullptr || aroundNode->model() != this || aroundNode->isContainer()) continue;
    modifiedOnPath(*level, *around);
    if ((aroundNode->flags_ & QvGsNode::kInContainer) != 0) break;
  }
}

// Chooses the branch for the drawable about to be drawn and returns the previous one, which
// setSelectionTarget takes to go back. A resident drawable uses its own branch if that has markers
// in effect. A drawable that is not resident keeps the surrounding branch and notes it in saved_,
// so that resident drawables inside it without markers keep it too.
const QvGsHighlightBranch* QvGsBaseModel::selectionTarget(const QvGiDrawable& drawable,
                                                         const QvGsBaseVectorizeView& view) {
  const QvGsHighlightBranch* previous = current_;
  if ((view.flags() & QvGiBaseVectorizer::kAttributeSection) != 0) return previous;
  if (drawable.isResident()) {
    const QvGsNode* node = drawable.graphicsCache();
    if (node != nullptr && node->model() == this && node->branch_ != nullptr &&
        (node->flags_ & QvGsNode::kHighlightedWhole) == 0 && (node->flags_ & QvGsNode::kHighlightedMarkers) != 0)
      current_ = node->branch_;
    else if (saved_ == nullptr)
      current_ = nullptr;
  } else if (saved_ == nullptr) {
    saved_ = current_;
  }
  return previous;
}

void QvGsBaseModel::setSelectionTarget(const QvGiDrawable&, const QvGsBaseVectorizeView&,
                                       const QvGsHighlightBranch* branch) {
  // Suppose a resident drawable with branch a holds one that is not resident: saved_ becomes a.
  // Leaving the inner one restores a, and saved_ stays; leaving the outer one restores another
  // branch, and saved_ is cleared.
  if (saved_ != nullptr && saved_ == current_ && saved_ != branch) saved_ = nullptr;
  current_ = branch;
}

void QvGsBaseModel::recordHighlight(QvGsBaseVectorizeView& view) const {
  if (current_ == nullptr || view.selectionMarker() == 0) return;
  const bool marked = current_->hasMarker(view.selectionMarker());
  // The view is told only when the state differs, so a run of sub-entities with equal highlighting
  // causes no repeated switching.
  if (marked != view.isHighlighted()) view.setHighlighted(marked);
}
