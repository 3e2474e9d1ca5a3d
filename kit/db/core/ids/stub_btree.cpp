/*
 * Finds, inserts and frees the stubs of an id table held in a B-tree, with two shortcuts in front
 * of it. A lookup asks the array by handle, then the remembered stubs, and last descends from the
 * root; either shortcut may miss a stub that the tree holds. An insertion first tries the end of
 * the last leaf and otherwise records the path of its descent, along which splits climb back up.
 * Count, seed and array are updated only once the tree holds the new stub. Splits move pointers
 * and not stubs, so the pointers kept in the shortcuts stay good.
 */
#include "kit/db/core/ids/stub_btree.h"

#include <algorithm>
#include <new>
#include <utility>

#include "kit/db/core/ids/id_messages.h"
#include "kit/db/core/ids/stub.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/memory.h"

namespace {

constexpr int kKeepKeys = QvStubBTree::kMaxKeys / 2;  // 11 keys stay, key 11 goes up

// Turns a failed allocation into null, so that insertStub can delete the nodes it already made
// before it raises.
QvStubBTree::Node* newNodeOrNull() {
  try {
    return new QvStubBTree::Node();
  } catch (...) {
    return nullptr;
  }
}

// A handle's slot among the remembered stubs: its top bits after a multiplicative hash.
std::size_t recentSlot(QvDbHandle handle, int bits) {
  // The product wraps at 64 bits and the shift keeps its top bits: with bits 8 the slot is 0 to
  // 255. bits must not be 0, since a shift by 64 is undefined.
  return std::size_t(handle * 0x9E3779B97F4A7C15ull >> (64 - bits));
}

}  // namespace

int QvStubBTree::Node::search(QvDbHandle handle) const {
  // Handles mostly come rising (a file's object map, new objects): the last key is asked
  // first, then the keys are halved.
  if (count == 0 || keys[std::size_t(count - 1)]->handle() < handle) return count;
  // Keys before low are all below handle. Keys 10, 20, 30 and handle 20: middle 1 gives high 1,
  // middle 0 gives low 1, and the result 1 is both the matching key and the child to follow for
  // handles between 10 and 20.
  int low = 0, high = count - 1;  // keys[high] is not below handle
  while (low < high) {
    const int middle = (low + high) / 2;
    if (keys[std::size_t(middle)]->handle() < handle)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// The child at position at is the one that was split: it stays on the left of key, so only the
// children after it move. Keys 10, 20, 30 with 15 put at 1 become 10, 15, 20, 30, and old children
// 2 and 3 become 3 and 4.
void QvStubBTree::Node::insertKeyAt(int at, QvDbStub* key, Node* right) {
  std::copy_backward(keys.begin() + at, keys.begin() + count, keys.begin() + count + 1);
  std::copy_backward(children.begin() + at + 1, children.begin() + count + 1,
                     children.begin() + count + 2);
  keys[std::size_t(at)] = key;
  children[std::size_t(at + 1)] = right;
  ++count;
}

QvDbStub* QvStubBTree::Node::splitWith(int at, QvDbStub* key, Node* right, Node* sibling) {
  // One place larger than a node, so the new key can be put in order before the halves are cut: of
  // 23 keys, 0 to 10 stay, 11 is returned and 12 to 22 go to sibling; of 24 children each side
  // gets 12.
  std::array<QvDbStub*, kMaxKeys + 1> allKeys{};
  std::array<Node*, kMaxKeys + 2> allChildren{};
  std::copy(keys.begin(), keys.end(), allKeys.begin());
  std::copy(children.begin(), children.end(), allChildren.begin());
  std::copy_backward(allKeys.begin() + at, allKeys.end() - 1, allKeys.end());
  std::copy_backward(allChildren.begin() + at + 1, allChildren.end() - 1, allChildren.end());
  allKeys[std::size_t(at)] = key;
  allChildren[std::size_t(at + 1)] = right;

  keys.fill(nullptr);
  children.fill(nullptr);
  std::copy_n(allKeys.begin(), kKeepKeys, keys.begin());
  std::copy_n(allChildren.begin(), kKeepKeys + 1, children.begin());
  count = kKeepKeys;
  std::copy(allKeys.begin() + kKeepKeys + 1, allKeys.end(), sibling->keys.begin());
  std::copy(allChildren.begin() + kKeepKeys + 1, allChildren.end(), sibling->children.begin());
  sibling->count = kMaxKeys - kKeepKeys;
  return allKeys[kKeepKeys];
}

QvDbStub* QvStubBTree::Node::splitAtEnd(QvDbStub* key, Node* right, Node* sibling) {
  sibling->keys[0] = key;
  // The key going up separates this node from sibling, so the child to the right of that key must
  // move along. In a leaf holding 1 to 22, adding 23 leaves 1 to 21 here, returns 22 and puts 23
  // in sibling.
  sibling->children[0] = children[std::size_t(kMaxKeys)];
  sibling->children[1] = right;
  sibling->count = 1;
  children[std::size_t(kMaxKeys)] = nullptr;
  count = kMaxKeys - 1;
  return std::exchange(keys[std::size_t(kMaxKeys - 1)], nullptr);
}

struct QvStubBTree::StubBlock : QvKitAllocated {
  // Raw bytes, so a block constructs no stubs by itself; makeStub constructs them one by one and
  // freeStub must run each destructor.
  alignas(QvDbStub) unsigned char room[kStubsPerBlock * sizeof(QvDbStub)];
  StubBlock* next = nullptr;

  void* slot(int index) { return room + std::size_t(index) * sizeof(QvDbStub); }
};

// Shared by all trees and recognised by its address: noteDense replaces it with a page of the
// tree's own before writing, and the destructor must not free it.
QvDbStub* QvStubBTree::emptyDensePage_[kDensePage] = {};

QvStubBTree::QvStubBTree(QvSharedPtr<QvDbStubFactory> factory) : factory_(std::move(factory)) {}

QvStubBTree::~QvStubBTree() {
  // Must come before the blocks are deleted, since the stubs destroyed here may lie in them.
  freeAllNodes();
  for (QvDbHandle page = 0; page < denseSize_ >> kDensePageBits; ++page)
    if (densePages_[std::size_t(page)] != emptyDensePage_) qvMemFree(densePages_[std::size_t(page)]);
  qvMemFree(densePages_);
  while (blocks_ != nullptr) delete std::exchange(blocks_, blocks_->next);
}

QvDbStub* QvStubBTree::makeStub(QvDbDatabase* database, QvDbHandle handle) {
  if (factory_) return factory_->createStub(database, handle);
  // blockUsed_ starts at kStubsPerBlock, so the first stub also takes this branch. The members
  // change only after the allocation has succeeded.
  if (blockUsed_ == kStubsPerBlock) {
    auto* block = new StubBlock;
    block->next = blocks_;
    blocks_ = block;
    blockUsed_ = 0;
  }
  return ::new (blocks_->slot(blockUsed_++)) QvDbStub(database, handle);
}

void QvStubBTree::freeStub(QvDbStub* stub, bool lastMade) {
  if (factory_) {
    factory_->freeStub(stub);
    return;
  }
  stub->detachObject();
  stub->~QvDbStub();
  // Only the newest stub's place can be reused, because blockUsed_ is a plain count. The teardown
  // passes false, as whole blocks are deleted afterwards.
  if (lastMade) --blockUsed_;
}

QvDbStub* QvStubBTree::recentStub(QvDbHandle handle) const {
  QvDbStub* stub = recent_[recentSlot(handle, kRecentBits)].load(std::memory_order_relaxed);
  // Several handles share a slot, and a later stub overwrites an earlier one, so the handle has to
  // be compared.
  return stub != nullptr && stub->handle() == handle ? stub : nullptr;
}

void QvStubBTree::rememberStub(QvDbStub* stub) const {
  recent_[recentSlot(stub->handle(), kRecentBits)].store(stub, std::memory_order_relaxed);
}

void QvStubBTree::noteDense(QvDbStub* stub) {
  const QvDbHandle handle = stub->handle();
  // A handle too large for the array now is not entered later when the array grows; its place
  // stays empty and findStub goes on to the tree.
  if (handle >= denseSize_ && !growDense(handle)) return;
  // Taken only after growDense, whose reallocation may move the directory and would leave an
  // earlier reference dangling.
  QvDbStub**& page = densePages_[std::size_t(handle >> kDensePageBits)];
  if (page == emptyDensePage_) {
    void* made = qvMemAlloc(std::size_t(kDensePage) * sizeof(QvDbStub*));
    if (made == nullptr) return;
    page = static_cast<QvDbStub**>(made);
    std::fill_n(page, kDensePage, nullptr);
  }
  page[std::size_t(handle & (kDensePage - 1))] = stub;
}

bool QvStubBTree::growDense(QvDbHandle handle) {
  // count_ already includes the stub being noted. Up to 1024 stubs the limit is 4096; with 1025 it
  // is 4100. The count is widened before the multiplication, so the product cannot overflow 32
  // bits.
  const QvDbHandle limit = std::max(kDenseHandles, 4 * QvDbHandle(count_));
  if (handle >= limit) return false;
  const QvDbHandle had = denseSize_ >> kDensePageBits;
  // Doubling keeps reallocations rare, and the limit caps it. For handle 300 in an empty
  // directory: page 2 needs 3 pages, which cover handles 0 to 383. The result always exceeds had,
  // because handle lies outside the old pages and below the limit.
  const QvDbHandle pages = std::min((limit + kDensePage - 1) >> kDensePageBits,
                                    std::max({(handle >> kDensePageBits) + 1, 2 * had, QvDbHandle(2)}));
  void* grown = qvMemRealloc(densePages_, std::size_t(pages) * sizeof(QvDbStub**), 0);
  if (grown == nullptr) return false;
  densePages_ = static_cast<QvDbStub***>(grown);
  std::fill(densePages_ + had, densePages_ + pages, static_cast<QvDbStub**>(emptyDensePage_));
  denseSize_ = pages << kDensePageBits;
  return true;
}

QvDbStub* QvStubBTree::findStub(QvDbHandle handle) const {
  if (QvDbStub* dense = denseStub(handle)) return dense;
  if (QvDbStub* recent = recentStub(handle)) return recent;
  for (const Node* node = root_; node != nullptr;) {
    int a = node->search(handle);
    if (a < node->count && node->keys[std::size_t(a)]->handle() == handle) {
      rememberStub(node->keys[std::size_t(a)]);
      return node->keys[std::size_t(a)];
    }
    node = node->children[std::size_t(a)];
  }
  return nullptr;
}

QvDbStub* QvStubBTree::stubForHandle(QvDbDatabase* database, QvDbHandle handle, bool create) {
  if (!create) return findStub(handle);
  if (handle == kQvDbNullHandle) qvRaise(eQvInvalidInput);
  if (QvDbStub* dense = denseStub(handle)) return dense;
  // Null here means the tree is empty or handle is not above its largest, so the full descent is
  // still needed.
  if (QvDbStub* appended = appendStub(database, handle)) return appended;
  // One descent finds the stub or the place of a new one.
  std::array<PathStep, kMaxDepth> path;  // descend fills the steps it takes
  int depth = 0;
  if (QvDbStub* found = descend(handle, path, depth)) return found;
  return insertNewStub(database, handle, path, depth);
}

QvDbStub* QvStubBTree::addStub(QvDbDatabase* database, QvDbHandle handle) {
  if (handle == kQvDbNullHandle) qvRaise(eQvInvalidInput);
  if (QvDbStub* appended = appendStub(database, handle)) return appended;
  std::array<PathStep, kMaxDepth> path;  // descend fills the steps it takes
  int depth = 0;
  // A duplicate of the largest handle gets here too, since appendStub accepts strictly greater
  // handles only.
  if (descend(handle, path, depth) != nullptr) qvRaise(eQvHandleExists);
  return insertNewStub(database, handle, path, depth);
}

QvDbStub* QvStubBTree::descend(QvDbHandle handle, std::array<PathStep, kMaxDepth>& path, int& depth) const {
  depth = 0;
  for (Node* node = root_; node != nullptr; ++depth) {
    const int a = node->search(handle);
    if (a < node->count && node->keys[std::size_t(a)]->handle() == handle) return node->keys[std::size_t(a)];
    // The index serves twice: it names the child followed, and it is where a key goes in this
    // node, be it the new stub in the leaf or a key sent up by a split below.
    path[std::size_t(depth)] = {node, a};
    node = node->children[std::size_t(a)];
  }
  return nullptr;
}

QvStubBTree::Node* QvStubBTree::lastLeaf() {
  if (lastLeaf_ == nullptr && root_ != nullptr) {
    Node* node = root_;
    while (node->children[std::size_t(node->count)] != nullptr) node = node->children[std::size_t(node->count)];
    lastLeaf_ = node;
  }
  return lastLeaf_;
}

QvDbStub* QvStubBTree::appendStub(QvDbDatabase* database, QvDbHandle handle) {
  Node* last = lastLeaf();
  // The last leaf has at least one key, so count - 1 is a valid index.
  if (last == nullptr || last->keys[std::size_t(last->count - 1)]->handle() >= handle) return nullptr;
  if (last->count == kMaxKeys) {
    std::array<PathStep, kMaxDepth> path;  // the last children down to the last leaf
    int depth = 0;
    // Each step's index is the node's count, the place after its last key, just as descend would
    // record for a handle above them all.
    for (Node* node = root_; node != nullptr; node = node->children[std::size_t(node->count)])
      path[std::size_t(depth++)] = {node, node->count};
    return insertNewStub(database, handle, path, depth, true);
  }
  Node& leaf = *last;
  QvDbStub* stub = makeStub(database, handle);
  leaf.keys[std::size_t(leaf.count++)] = stub;
  ++count_;
  // The seed only rises here: after 40 it is 41, and a later 7 leaves it there. The largest handle
  // is kept as it is, because adding 1 would wrap to 0.
  if (seed_ <= handle) seed_ = handle == UINT64_MAX ? handle : handle + 1;
  noteDense(stub);
  return stub;
}

QvDbStub* QvStubBTree::insertNewStub(QvDbDatabase* database, QvDbHandle handle,
                                     const std::array<PathStep, kMaxDepth>& path, int depth, bool atEnd) {
  QvDbStub* stub = makeStub(database, handle);
  try {
    insertStub(stub, path, depth, atEnd);
  } catch (...) {
    // insertStub raises before it changes any node, so only the stub has to be undone, and it is
    // still the last one made.
    freeStub(stub, true);
    throw;
  }
  ++count_;
  if (seed_ <= handle) seed_ = handle == UINT64_MAX ? handle : handle + 1;
  noteDense(stub);
  return stub;
}

// Places stub below the searched path. Every node the splits need is made first, so a failed
// allocation leaves the tree as it was.
void QvStubBTree::insertStub(QvDbStub* stub, const std::array<PathStep, kMaxDepth>& path,
                             int depth, bool atEnd) {
  // Counts the unbroken run of full nodes from the leaf upwards; the first node with room absorbs
  // the key and ends the splitting.
  int full = 0;
  while (full < depth && path[std::size_t(depth - 1 - full)].node->count == kMaxKeys) ++full;
  // With two levels, both full, this gives 3: two siblings and a root. An empty tree has depth 0
  // and gives 1, its first root.
  const int needed = full == depth ? full + 1 : full;  // a split root needs a new root as well
  std::array<Node*, kMaxDepth + 1> spare;  // the first needed are made below
  for (int i = 0; i < needed; ++i) {
    spare[std::size_t(i)] = newNodeOrNull();
    if (spare[std::size_t(i)] == nullptr) {
      for (int j = 0; j < i; ++j) delete spare[std::size_t(j)];
      qvRaise(eQvOutOfMemory);
    }
  }
  // Splits make new leaves: the last one is looked for again, unless it is the new one a split
  // at the end makes.
  if (full != 0) lastLeaf_ = atEnd ? spare[0] : nullptr;
  int nextSpare = 0;
  QvDbStub* key = stub;
  Node* right = nullptr;
  for (int d = depth - 1; d >= 0; --d) {
    auto [node, at] = path[std::size_t(d)];
    if (node->count < kMaxKeys) {
      node->insertKeyAt(at, key, right);
      return;
    }
    // Spares are used from the leaf level upwards, so spare[0] is the new leaf, as the lastLeaf_
    // assignment above relies on.
    Node* sibling = spare[std::size_t(nextSpare++)];
    key = atEnd ? node->splitAtEnd(key, right, sibling) : node->splitWith(at, key, right, sibling);
    right = sibling;
  }
  // Reached when every node on the path was split, or when the tree was empty; then root_ and
  // right are both null and the new root is a leaf.
  Node* newRoot = spare[std::size_t(nextSpare)];
  newRoot->count = 1;
  newRoot->keys[0] = key;
  newRoot->children[0] = root_;
  newRoot->children[1] = right;
  root_ = newRoot;
}

// Frees the nodes depth first from a bounded stack of (node, next child) frames, each stub
// when the walk passes its key.
void QvStubBTree::freeAllNodes() {
  // The array by handle and the remembered slots are not cleared and still point to the freed
  // stubs, so no lookup may follow.
  if (root_ == nullptr) return;
  std::array<PathStep, kMaxDepth> stack{};
  int depth = 0;
  lastLeaf_ = nullptr;
  stack[0] = {std::exchange(root_, nullptr), 0};
  depth = 1;
  while (depth > 0) {
    auto& [node, next] = stack[std::size_t(depth - 1)];
    // A node has one more child than keys, so next runs from 0 to count; the node is deleted only
    // after its last child, as its keys and count are read until then.
    if (next > node->count) {
      delete node;
      --depth;
      continue;
    }
    // next is advanced before the child's frame is pushed, so the walk resumes at the following
    // child. Child 0 has no key before it.
    const int child = next++;
    if (child > 0) freeStub(node->keys[std::size_t(child - 1)], false);
    if (Node* below = node->children[std::size_t(child)]) stack[std::size_t(depth++)] = {below, 0};
  }
}

QvStubBTreeIterator::QvStubBTreeIterator(const QvStubBTree& tree) {
  // For an empty tree node_ stays null, which isDone reads as the end.
  if (tree.root() != nullptr) descendLeftFrom(tree.root());
}

void QvStubBTreeIterator::push(const Node* node, int index) {
  stack_[std::size_t(depth_++)] = {node, index};
}

void QvStubBTreeIterator::descendLeftFrom(const Node* node) {
  while (node->children[0] != nullptr) {
    // A frame's index is the child being walked and also the key that follows that child, so a pop
    // lands directly on the next key.
    push(node, 0);
    node = node->children[0];
  }
  node_ = node;
  index_ = 0;
}

void QvStubBTreeIterator::advanceAcross() {
  if (isDone()) return;
  ++index_;
  // After a key in an inner node, the next handle is the leftmost one below the child to its
  // right. Leaves have null children and fall through to the climb.
  if (const Node* child = node_->children[std::size_t(index_)]) {
    push(node_, index_);
    descendLeftFrom(child);
    return;
  }
  // Climbs past each node whose last child is finished. With root keys 10 and 20, leaving child 1
  // pops index 1, key 20; leaving child 2 pops index 2, which equals count with no frames left,
  // and the walk is done.
  while (index_ >= node_->count && depth_ > 0) {
    const Frame& frame = stack_[std::size_t(--depth_)];
    node_ = frame.node;
    index_ = frame.index;
  }
}
