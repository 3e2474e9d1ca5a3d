// Highlighting through the graphics cache: a highlighted drawable is marked on its entity node
// and the node is recorded again, so the next update draws exactly the drawables whose
// highlighting changed.
#include "kit/gi/geometry.h"
#include "kit/gs/gs_cache.h"
#include "kit/rx/raise.h"

void QvGsBaseModel::highlight(const QvGiPathNode& path, bool on) {
  if (path.selectionMarker() != 0) QV_NOT_BUILT("highlighting of single sub-entities (Y01c)");
  // The drawable of a path node: its pointer, else its id opened through the model's opener.
  auto open = [this](const QvGiPathNode& node, QvSmartPtr<QvGiDrawable>& holder) -> const QvGiDrawable* {
    if (node.drawable() != nullptr) return node.drawable();
    if (node.drawableId() == nullptr || !opener_) return nullptr;
    return opener_(node.drawableId(), holder);
  };
  constexpr std::uint32_t kWhole = QvGsNode::kHighlightedWhole | QvGsNode::kHighlighted;
  for (const QvGiPathNode* level = &path; level != nullptr; level = level->parent()) {
    QvSmartPtr<QvGiDrawable> holder;
    const QvGiDrawable* drawable = open(*level, holder);
    if (drawable == nullptr) continue;
    QvGsNode* node = newNode(*drawable);
    if (node->isContainer()) continue;
    const bool whole = (node->flags_ & QvGsNode::kHighlightedWhole) != 0;
    if (whole == on && (node->flags_ & QvGsNode::kHighlightedMarkers) == 0) continue;
    node->flags_ &= ~QvGsNode::kHighlightedMarkers;
    QvSmartPtr<QvGiDrawable> parentHolder;
    const QvGiDrawable* parent = level->parent() != nullptr ? open(*level->parent(), parentHolder) : nullptr;
    onModified(*drawable, parent);
    node->flags_ = on ? node->flags_ | kWhole : node->flags_ & ~kWhole;
  }
}
