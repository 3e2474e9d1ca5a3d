// The records of a body rewritten at another version without building the model, as the
// model's checks on reading see them: each record's kind, its first attribute and the two
// links those checks follow, and the highest record index a pointer names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ACIS {

// What the model's checks tell records apart by.
enum class RewriteKind : std::uint8_t { kOther, kBody, kLump, kShell, kFace, kLoop, kVertex, kPoint, kAttrib };

// The places among a record's pointers of the links the model's checks follow: the next of
// its chain and the first of the chain below it (a vertex's point); -1 for none.
struct RewriteLinks {
  int next;
  int child;
};

constexpr RewriteLinks rewriteLinksOf(RewriteKind kind) {
  switch (kind) {
    case RewriteKind::kBody: return {-1, 2};
    case RewriteKind::kLump: return {2, 3};
    case RewriteKind::kShell: return {2, 4};
    case RewriteKind::kFace: return {2, 3};
    case RewriteKind::kLoop: return {2, -1};
    case RewriteKind::kVertex: return {-1, 3};
    case RewriteKind::kAttrib: return {1, -1};
    default: return {-1, -1};
  }
}

// A record type as a rewrite reads it: its name, its fields in the order read (one code each,
// the rewrite's own; 'P' and 'p' pointers), its kind and the places of its links.
struct RewriteLayout {
  constexpr RewriteLayout(std::string_view name, std::string_view fields, RewriteKind kind)
      : name(name), fields(fields), kind(kind), links(rewriteLinksOf(kind)) {}
  std::string_view name;
  std::string_view fields;
  RewriteKind kind;
  RewriteLinks links;
};

// The most pointers a record type has.
constexpr std::size_t kRewriteMostPointers = 8;

// Whether every layout has no more pointers than that, one first (the attribute) and those its
// links name.
template <std::size_t N>
constexpr bool rewritePointersFit(const RewriteLayout (&layouts)[N]) {
  for (const RewriteLayout& layout : layouts) {
    std::ptrdiff_t count = 0;
    for (const char code : layout.fields) count += code == 'P' || code == 'p' ? 1 : 0;
    if (count > std::ptrdiff_t(kRewriteMostPointers) || layout.fields.front() != 'P' || layout.links.next >= count ||
        layout.links.child >= count)
      return false;
  }
  return true;
}

// A record: its kind, its first attribute and the two links (record indices, -1 for none).
struct RewriteRecord {
  RewriteKind kind = RewriteKind::kOther;
  std::int32_t attribute = -1;
  std::int32_t next = -1;
  std::int32_t child = -1;
};

class RewriteRecords {
 public:
  // A record of the layout, with the pointers noted since the last record (their indices, -1
  // for none; the layouts have at most kRewriteMostPointers, checked by rewritePointersFit).
  void add(const RewriteLayout& layout) {
    const auto at = [this](int place) { return place < 0 ? -1 : pointers_[std::size_t(place)]; };
    records_.push_back({layout.kind, pointers_[0], at(layout.links.next), at(layout.links.child)});
    pointerCount_ = 0;
  }
  // A pointer read of the record being read, to the record of that index or -1.
  void notePointer(std::int32_t index) {
    if (index > highestPointer_) highestPointer_ = index;
    pointers_[pointerCount_++] = index;
  }
  std::int32_t count() const { return std::int32_t(records_.size()); }
  bool empty() const { return records_.empty(); }
  // Whether the model takes the records as read: no pointer past them, one body and that
  // first, and the checks below.
  bool modelTakesAsRead() const;

 private:
  const RewriteRecord* target(std::int32_t index, RewriteKind kind) const;
  bool attributeChainsEnd() const;
  bool verticesOnPoints() const;
  bool bodyChainsEnd() const;
  template <class Visit>
  bool chainEnds(std::int32_t first, RewriteKind kind, Visit visit) const;

  std::int32_t highestPointer_ = -1;
  // The pointers of the record being read.
  std::array<std::int32_t, kRewriteMostPointers> pointers_{};
  std::size_t pointerCount_ = 0;
  std::vector<RewriteRecord> records_;
  mutable std::vector<std::uint32_t> marks_;
  mutable std::uint32_t stamp_ = 0;
};

}  // namespace ACIS
