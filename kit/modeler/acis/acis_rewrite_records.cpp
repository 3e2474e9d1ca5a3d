#include "kit/modeler/acis/acis_rewrite_records.h"

namespace ACIS {

const RewriteRecord* RewriteRecords::target(std::int32_t index, RewriteKind kind) const {
  if (index < 0 || index >= count() || records_[std::size_t(index)].kind != kind) return nullptr;
  return &records_[std::size_t(index)];
}

bool RewriteRecords::modelTakesAsRead() const {
  if (records_.empty() || highestPointer_ >= count()) return false;
  if (records_.front().kind != RewriteKind::kBody) return false;
  for (std::size_t i = 1; i < records_.size(); ++i) {
    if (records_[i].kind == RewriteKind::kBody) return false;
  }
  return attributeChainsEnd() && verticesOnPoints() && bodyChainsEnd();
}

// The model refuses an attribute chain that comes back to an attribute it met.
bool RewriteRecords::attributeChainsEnd() const {
  std::vector<std::size_t> mark(records_.size(), 0);
  for (std::size_t start = 0; start < records_.size(); ++start) {
    const std::size_t chain = start + 1;
    for (const RewriteRecord* at = target(records_[start].attribute, RewriteKind::kAttrib); at != nullptr;
         at = target(at->next, RewriteKind::kAttrib)) {
      const auto index = std::size_t(at - records_.data());
      if (mark[index] == chain) return false;
      if (mark[index] != 0) break;
      mark[index] = chain;
    }
  }
  return true;
}

// The model refuses a vertex whose point is a record of another kind.
bool RewriteRecords::verticesOnPoints() const {
  for (const RewriteRecord& record : records_) {
    if (record.kind != RewriteKind::kVertex || record.child < 0) continue;
    if (records_[std::size_t(record.child)].kind != RewriteKind::kPoint) return false;
  }
  return true;
}

// Whether the chain of records of the kind from first on ends without meeting one twice,
// visit (which answers the same of the chains below) taking each.
template <class Visit>
bool RewriteRecords::chainEnds(std::int32_t first, RewriteKind kind, Visit visit) const {
  const std::uint32_t chain = ++stamp_;
  for (const RewriteRecord* at = target(first, kind); at != nullptr; at = target(at->next, kind)) {
    std::uint32_t& mark = marks_[std::size_t(at - records_.data())];
    if (mark == chain) return false;
    mark = chain;
    if (!visit(*at)) return false;
  }
  return true;
}

// The model walks the body's lumps, their shells, their faces and their loops, and refuses a
// chain that meets a record again.
bool RewriteRecords::bodyChainsEnd() const {
  marks_.assign(records_.size(), 0);
  const auto loops = [this](const RewriteRecord& face) {
    return chainEnds(face.child, RewriteKind::kLoop, [](const RewriteRecord&) { return true; });
  };
  const auto faces = [&](const RewriteRecord& shell) { return chainEnds(shell.child, RewriteKind::kFace, loops); };
  const auto shells = [&](const RewriteRecord& lump) { return chainEnds(lump.child, RewriteKind::kShell, faces); };
  return chainEnds(records_.front().child, RewriteKind::kLump, shells);
}

}  // namespace ACIS
