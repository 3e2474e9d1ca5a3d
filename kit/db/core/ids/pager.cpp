/*
 * Keeps stubs in a ring ordered by last use, with each node stored as an extension of its stub and
 * linked to neighbouring stubs, not nodes. Following a link therefore means looking up the
 * neighbour's node. A listed stub moves by being unlinked and then linked in again before the
 * anchor, whose own node must exist as long as the list is in use.
 */
#include "kit/db/core/ids/pager.h"

#include "kit/db/core/ids/stub.h"

struct QvDbPager::Node : QvKitAllocated {
  QvDbStub* previous = nullptr;
  QvDbStub* next = nullptr;
  std::uint32_t datum = 0;
};

namespace {

template <class Node>
Node* nodeOf(QvDbStub* stub) {
  void* value = nullptr;
  return stub != nullptr && stub->extension(kQvStubExtPagerNode, value)
             ? static_cast<Node*>(value)
             : nullptr;
}

// Gives stub node as its list node; when that fails the node is freed and the stub unchanged.
template <class Node>
Node* attachNode(QvDbStub* stub, Node* node) {
  try {
    stub->setExtension(kQvStubExtPagerNode, node);
  } catch (...) {
    delete node;
    throw;
  }
  return node;
}

}  // namespace

QvDbPager::QvDbPager(std::uint32_t flags, QvDbPageController* controller, QvDbStub* anchor)
    : flags_(flags), controller_(controller), anchor_(anchor) {}

std::unique_ptr<QvDbPager> QvDbPager::create(QvDbPageController* controller, bool fileReadDone,
                                             QvDbStub* anchor) {
  if (controller == nullptr || anchor == nullptr) return nullptr;
  const std::uint32_t flags = controller->pagingFlags();
  // With only the loaded list asked for, a pager is made once the file is read; the paging flag is
  // enough by itself.
  if ((flags & kPages) == 0 && !((flags & kKeepsLoadedList) != 0 && fileReadDone)) return nullptr;
  std::unique_ptr<QvDbPager> pager(new QvDbPager(flags, controller, anchor));
  // The anchor starts as its own neighbour on both sides, so linking and unlinking need no case
  // for an empty list.
  attachNode(anchor, new Node{{}, anchor, anchor, 0});
  return pager;
}

QvDbPager::~QvDbPager() { clearList(); }

void QvDbPager::clearList() {
  void* value = nullptr;
  QvDbStub* stub = anchor_;
  // Each lookup also removes the extension, so the walk ends when it comes round to the anchor,
  // whose node is already gone. Calling this on an emptied list does nothing.
  while (stub != nullptr && stub->extension(kQvStubExtPagerNode, value, true)) {
    auto* node = static_cast<Node*>(value);
    stub = node->next;
    delete node;
  }
}

QvDbPager::Node* QvDbPager::unlinkOrCreate(QvDbStub* stub) {
  if (Node* node = nodeOf<Node>(stub)) {
    // The node keeps its old links after this; linkBeforeAnchor overwrites both.
    nodeOf<Node>(node->previous)->next = node->next;
    nodeOf<Node>(node->next)->previous = node->previous;
    return node;
  }
  return attachNode(stub, new Node);
}

void QvDbPager::linkBeforeAnchor(QvDbStub* stub, Node* node) {
  Node* ring = nodeOf<Node>(anchor_);
  node->previous = ring->previous;
  node->next = anchor_;
  // The old last stub must be reached through ring->previous before that is overwritten. In an
  // empty ring it is the anchor itself, whose next then becomes stub.
  nodeOf<Node>(ring->previous)->next = stub;
  ring->previous = stub;
}

void QvDbPager::appendLoaded(QvDbStub* stub, std::uint32_t datum) {
  if ((flags_ & kKeepsLoadedList) == 0 || stub == nullptr || stub == anchor_) return;
  Node* node = unlinkOrCreate(stub);
  linkBeforeAnchor(stub, node);
  node->datum = datum;
}

void QvDbPager::touch(QvDbStub* stub) {
  // The anchor must not be moved: it would be unlinked from the ring and then linked to itself.
  if (stub == nullptr || stub == anchor_) return;
  // An existing node keeps its datum; a new one has 0.
  linkBeforeAnchor(stub, unlinkOrCreate(stub));
}

QvDbStub* QvDbPager::next(QvDbStub* stub) {
  Node* node = nodeOf<Node>(stub);
  return node == nullptr ? nullptr : node->next;
}

QvDbStub* QvDbPager::previous(QvDbStub* stub) {
  Node* node = nodeOf<Node>(stub);
  return node == nullptr ? nullptr : node->previous;
}

std::uint32_t QvDbPager::datum(QvDbStub* stub) {
  Node* node = nodeOf<Node>(stub);
  return node == nullptr ? 0 : node->datum;
}
