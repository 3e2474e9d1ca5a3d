// The id table: every stub of a database in a B-tree keyed by the stub's handle (unsigned
// 64-bit order), with the handle seed, the next free handle. The tree owns its stubs and frees
// them through its stub factory when it goes; no operation takes a stub out. Nodes hold 1 to
// 22 keys; every leaf lies at one depth. Insertion, the walk and the teardown use bounded
// explicit stacks (the depth of a tree of 2^31 stubs is below 10), never recursion. The stubs
// last found are remembered by handle (a stub keeps its handle and stays until the tree goes),
// so a handle asked for again is mostly answered without a search. The stubs of small handles
// (below four times the stub count, at least kDenseHandles) are also kept in an array indexed
// by handle, filled as they are inserted, which answers them without a search or a hash; a
// handle whose place is empty there is searched as any other. The array is a directory of
// pages of kDensePage places, a page made when a stub first lands in it (until then its place
// in the directory shows one shared page of empty places), so that growing the array copies
// the directory only. Handles rising above every handle of the tree are put at the end of the
// last leaf without a search; a full last leaf then keeps all but its last key and a new leaf
// takes the handle alone (so are its full ancestors split), which leaves the nodes of a rising
// sequence full rather than half full. Without a factory of its own the tree makes its stubs
// in blocks of kStubsPerBlock, one allocation a block, and frees the blocks when it goes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "kit/db/core/ids/handle.h"
#include "kit/db/core/ids/kit_allocated.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;
class QvDbStub;
class QvDbStubFactory;

class QvStubBTree {
 public:
  static constexpr int kMaxKeys = 22;
  // Deeper than any tree that fits in memory can grow.
  static constexpr int kMaxDepth = 32;
  static constexpr int kStubsPerBlock = 64;
  // The handles the array by handle may cover whatever the stub count.
  static constexpr QvDbHandle kDenseHandles = 4096;
  static constexpr int kDensePageBits = 7;
  static constexpr QvDbHandle kDensePage = QvDbHandle(1) << kDensePageBits;

  struct Node : QvKitAllocated {
    int count = 0;
    std::array<QvDbStub*, kMaxKeys> keys{};
    std::array<Node*, kMaxKeys + 1> children{};

    // The number of keys whose handles are less than handle.
    int search(QvDbHandle handle) const;
    // Puts key at position at with right as its right-hand child (the node has room).
    void insertKeyAt(int at, QvDbStub* key, Node* right);
    // The node is full: with key placed at position at it splits; it keeps the lower 11 keys,
    // sibling (empty) takes the upper 11, and the middle key is returned.
    QvDbStub* splitWith(int at, QvDbStub* key, Node* right, Node* sibling);
    // The node is full and key (with right as its right-hand child) lies above all its keys:
    // the node keeps its first 21 keys, its last key is returned, and sibling (empty) takes
    // key alone, the node's last child and right as its children.
    QvDbStub* splitAtEnd(QvDbStub* key, Node* right, Node* sibling);
  };

  // An empty tree with seed 1 making its stubs through factory (null: in the tree's blocks,
  // each stub freed as QvDbStubExtFactory frees one, its memory with the block).
  explicit QvStubBTree(QvSharedPtr<QvDbStubFactory> factory = nullptr);
  QvStubBTree(const QvStubBTree&) = delete;
  QvStubBTree& operator=(const QvStubBTree&) = delete;
  // Frees every node and, through the factory, every stub.
  ~QvStubBTree();

  // A new stub of database for handle, inserted; the seed rises above handle. Code 15 when the
  // handle is present, 5 for the null handle, 9 when memory runs out; the tree is then as it
  // was.
  QvDbStub* addStub(QvDbDatabase* database, QvDbHandle handle);
  // The stub with handle, or null.
  QvDbStub* findStub(QvDbHandle handle) const;
  // The stub with handle; when there is none and create is set, a new one (addStub). The null
  // handle gives null without create and code 5 with it.
  QvDbStub* stubForHandle(QvDbDatabase* database, QvDbHandle handle, bool create);

  std::int32_t stubCount() const { return count_; }
  // The next free handle: 1 for an empty tree, else one above the largest handle inserted.
  // After the largest possible handle it stays at that handle (there is none above it), so a
  // stub made with the seed is refused with 15 rather than given the null handle.
  QvDbHandle handleSeed() const { return seed_; }
  // Sets the seed; the caller answers for stubs at or above it (the database gives handles
  // back whose adds were undone, and their stubs take the objects made next).
  void setHandleSeed(QvDbHandle seed) { seed_ = seed; }
  const Node* root() const { return root_; }

 private:
  struct PathStep {
    Node* node;
    int index;
  };
  struct StubBlock;
  // A new stub: from the current block (a new block when it is full) without a factory, else
  // the factory's. Code 9 when memory runs out, nothing changed then.
  QvDbStub* makeStub(QvDbDatabase* database, QvDbHandle handle);
  // Frees a stub makeStub made: the factory's through the factory; a block's in its place (the
  // last one made goes back to its block).
  void freeStub(QvDbStub* stub, bool lastMade);
  // The stub of handle, or null with the path of nodes (and key positions) down to the leaf
  // where it would go and that path's depth.
  QvDbStub* descend(QvDbHandle handle, std::array<PathStep, kMaxDepth>& path, int& depth) const;
  // A new stub of handle put at the end of the last leaf, when handle lies above every handle
  // of the tree (handles mostly come rising), splitting the full nodes at the end of the tree
  // (splitAtEnd); null when handle does not lie above them all, nothing changed then.
  QvDbStub* appendStub(QvDbDatabase* database, QvDbHandle handle);
  // The leaf holding the largest handle (found again when forgotten), or null for an empty tree.
  Node* lastLeaf();
  // A new stub of handle placed below the path descend gave; atEnd: the path runs down the
  // last children to the last leaf and handle lies above every handle (splitAtEnd splits).
  QvDbStub* insertNewStub(QvDbDatabase* database, QvDbHandle handle, const std::array<PathStep, kMaxDepth>& path,
                          int depth, bool atEnd = false);
  void insertStub(QvDbStub* stub, const std::array<PathStep, kMaxDepth>& path, int depth, bool atEnd);
  void freeAllNodes();
  // The remembered stub of handle, or null.
  QvDbStub* recentStub(QvDbHandle handle) const;
  void rememberStub(QvDbStub* stub) const;
  // The stub of handle in the array by handle, or null (outside it or an empty place).
  QvDbStub* denseStub(QvDbHandle handle) const {
    if (handle >= denseSize_) return nullptr;
    return densePages_[std::size_t(handle >> kDensePageBits)][std::size_t(handle & (kDensePage - 1))];
  }
  // Puts a stub just inserted into the array by handle, growing the directory or making the
  // page when its handle is small enough; a failed allocation leaves the array as it was (the
  // tree still answers).
  void noteDense(QvDbStub* stub);
  // Grows the directory to cover handle when it is small enough; false otherwise or when the
  // allocation fails (the directory is then as it was).
  bool growDense(QvDbHandle handle);

  static constexpr int kRecentBits = 8;
  // Read and written by lookups of a tree shared for reading: each slot on its own.
  mutable std::array<std::atomic<QvDbStub*>, std::size_t(1) << kRecentBits> recent_{};
  Node* root_ = nullptr;
  // The leaf holding the largest handle, or null until appendStub looks for it again (an
  // insertion that splits nodes forgets it).
  Node* lastLeaf_ = nullptr;
  // The directory of the array by handle's pages (kit heap, as are the pages made; the others
  // show emptyDensePage_, never written) and the handles it covers, a whole number of pages.
  static QvDbStub* emptyDensePage_[kDensePage];
  QvDbStub*** densePages_ = nullptr;
  QvDbHandle denseSize_ = 0;
  std::int32_t count_ = 0;
  QvDbHandle seed_ = 1;
  QvSharedPtr<QvDbStubFactory> factory_;
  // The stub blocks, the newest first, and the stubs the newest holds.
  StubBlock* blocks_ = nullptr;
  int blockUsed_ = kStubsPerBlock;
};

// Walks a tree's stubs in ascending handle order. The tree must not grow during the walk.
class QvStubBTreeIterator {
 public:
  explicit QvStubBTreeIterator(const QvStubBTree& tree);
  bool isDone() const { return node_ == nullptr || index_ >= node_->count; }
  // The current stub; null when done.
  QvDbStub* currentStub() const { return isDone() ? nullptr : node_->keys[std::size_t(index_)]; }
  // The next stub: the next key of the node when no child lies before it (inline: most steps
  // of a walk stay in a leaf), else through advanceAcross.
  void advance() {
    if (node_ != nullptr && index_ + 1 < node_->count && node_->children[std::size_t(index_ + 1)] == nullptr) {
      ++index_;
      return;
    }
    advanceAcross();
  }

 private:
  using Node = QvStubBTree::Node;
  // advance down into the child after the current key, or up past the node's last key.
  void advanceAcross();
  void push(const Node* node, int index);
  void descendLeftFrom(const Node* node);

  struct Frame {
    const Node* node;
    int index;
  };
  const Node* node_ = nullptr;
  int index_ = 0;
  std::array<Frame, QvStubBTree::kMaxDepth> stack_{};
  int depth_ = 0;
};
