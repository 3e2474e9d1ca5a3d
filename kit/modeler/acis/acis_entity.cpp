#include "kit/modeler/acis/acis_entity.h"

#include <cstdlib>

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"

namespace ACIS {

Pointer Pointer::unresolved(std::int32_t index) {
  Pointer pointer;
  pointer.resolved_ = false;
  pointer.index_ = index;
  return pointer;
}

Entity* Pointer::get() const {
  if (!resolved_) raise(ErrorCode::kBadData);
  return target_;
}

void Pointer::resolve(File* file) {
  if (file == nullptr) raise(ErrorCode::kBadData);
  if (!resolved_) {
    target_ = file->entityAt(index_);
    resolved_ = true;
  }
  file->selectReference(target_);
}

std::int32_t Pointer::writtenIndex() const {
  if (!resolved_) return index_;
  return recordIndexOf(target_);
}

std::int32_t recordIndexOf(const Entity* entity) { return entity != nullptr ? entity->recordIndex() : -1; }

Entity::Entity(File& file) : BaseObject(file) {}
Entity::~Entity() = default;

QvIBrFile* Entity::owningBrepFile() const { return owningFile(); }

void Entity::setUnknownPart(std::unique_ptr<UnknownPart> part) { unknownPart_ = std::move(part); }

void Entity::importFields(StreamIn& in) {
  attribute_ = in.readPointer();
  if (in.version() >= 700) historyIndex_ = in.readLong();
}

void Entity::exportFields(StreamOut& out) {
  out.writePointer(attribute_);
  if (out.version() >= 700) out.writeLong(historyIndex_);
}

void Entity::resolveReferences(bool) {
  resolve(attribute_);
  if (unknownPart_) unknownPart_->resolveReferences();
}

void UnknownPart::importFields(StreamIn& in) {
  version_ = in.version();
  in.readValueList(items_);
}

void UnknownPart::resolveReferences() {
  if (resolved_) {
    for (Entity* target : targets_) owningFile()->selectReference(target);
    return;
  }
  resolved_ = true;
  targets_.assign(items_.size(), nullptr);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].kind != kTagPointer) continue;
    Pointer pointer = Pointer::unresolved(std::atoi(items_[i].text.c_str()));
    pointer.resolve(owningFile());
    targets_[i] = pointer.get();
  }
}

void UnknownPart::exportFields(StreamOut& out) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].kind != kTagPointer) continue;
    items_[i].text = std::to_string(recordIndexOf(i < targets_.size() ? targets_[i] : nullptr));
  }
  if (out.isBinary()) out.beginTextBlock();
  out.writeValueList(items_);
}

std::string UnknownEntity::typeName(std::int32_t) const { return unknownPart() ? unknownPart()->name() : ""; }

void Attrib_Unknown_AsmHeader::importFields(StreamIn& in) {
  Entity::importFields(in);
  versionText_ = in.readCountedString();
}

void Attrib_Unknown_AsmHeader::exportFields(StreamOut& out) {
  Entity::exportFields(out);
  out.writeCountedString(versionText_);
}

}  // namespace ACIS
