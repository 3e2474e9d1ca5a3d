// Attribute records: each an entity of its own, linked into its owner's chain by next and
// previous pointers, with a pointer back to the owner. The base and the small system
// attributes are here.
#pragma once

#include <vector>

#include "kit/modeler/acis/acis_entity.h"

namespace ACIS {

class Attrib : public Entity {
 public:
  using Entity::Entity;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t) const override { return "attrib"; }
  void resolveReferences(bool collect) override;
  Attrib* asAttrib() override { return this; }

  // Code 6 while unresolved; null at the chain's ends.
  Attrib* next() const;
  Attrib* previous() const;
  Entity* owner() const { return owner_.get(); }

 private:
  friend class Entity;
  Pointer next_;
  Pointer previous_;
  Pointer owner_;
};

// An attribute of the system family: its keyword and the base's.
class Attrib_Sys : public Attrib {
 public:
  using Attrib::Attrib;
  std::string typeName(std::int32_t version) const override { return "sys-" + Attrib::typeName(version); }
};

// Where a record came from: either a lost tag number or the record it was made from.
class Attrib_Tag : public Attrib_Sys {
 public:
  using Attrib_Sys::Attrib_Sys;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override { return "tag-" + Attrib_Sys::typeName(version); }
  void resolveReferences(bool collect) override;

  bool originLost() const { return originLost_.value(); }
  std::int32_t lostTag() const { return lostTag_; }
  Entity* origin() const { return origin_.get(); }

 private:
  Logical originLost_{{"origin_lost", "origin_live"}, true};
  std::int32_t lostTag_ = 0;
  Pointer origin_;
};

// The edges met at a vertex, each with a value (written from version 21200; 2 when not read).
class Attrib_Vertedge : public Attrib_Sys {
 public:
  using Attrib_Sys::Attrib_Sys;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override { return "vertedge-" + Attrib_Sys::typeName(version); }
  void resolveReferences(bool collect) override;

  std::size_t edgeCount() const { return edges_.size(); }
  Entity* edge(std::size_t i) const { return edges_[i].get(); }
  std::int32_t edgeValue(std::size_t i) const { return values_[i]; }

 private:
  std::vector<Pointer> edges_;
  std::vector<std::int32_t> values_;
};

// Checks every entity's attribute chain after the references are resolved: a chain that meets
// a record again fails with code 6, so that no walk of a damaged model runs for ever.
void checkAttributeChains(const File& file);

}  // namespace ACIS
