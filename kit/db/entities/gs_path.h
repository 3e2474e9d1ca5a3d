// A path through the drawables to what the graphics system highlights: a singly linked list of
// nodes, each an object id, the drawable when it is at hand and a selection marker; nodes are
// pushed at the front, so the first node is the path's end and each node's parent the one
// pushed before it.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/db/core/ids/object_id.h"
#include "kit/gi/drawable.h"
#include "kit/gi/geometry.h"

class QvDbGsPath {
 public:
  class Node : public QvGiPathNode {
   public:
    Node(QvDbObjectId id, const QvGiDrawable* drawable, std::int32_t marker, std::unique_ptr<Node> parent)
        : id_(id), drawable_(const_cast<QvGiDrawable*>(drawable)), marker_(marker), parent_(std::move(parent)) {}
    const QvGiPathNode* parent() const override { return parent_.get(); }
    QvDbStub* drawableId() const override { return id_.stub(); }
    const QvGiDrawable* drawable() const override { return drawable_.get(); }
    std::int32_t selectionMarker() const override { return marker_; }
    void setSelectionMarker(std::int32_t marker) { marker_ = marker; }

   private:
    QvDbObjectId id_;
    QvSmartPtr<QvGiDrawable> drawable_;
    std::int32_t marker_;
    std::unique_ptr<Node> parent_;
  };

  void push(QvDbObjectId id, const QvGiDrawable* drawable = nullptr, std::int32_t marker = 0) {
    head_ = std::make_unique<Node>(id, drawable, marker, std::move(head_));
  }
  // The path's end; null for an empty path.
  Node* head() const { return head_.get(); }

 private:
  std::unique_ptr<Node> head_;
};
