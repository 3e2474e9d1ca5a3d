/*
 * Carries the links of an ACIS model from reading to writing: pointers and held tokens arrive as
 * record numbers, become entities once references are resolved, and go out under the numbers those
 * entities then have. Data no class interprets travels as held values, whose pointer items follow
 * the same path. Import must come first, then resolution, then export, because renumbering looks
 * only at resolved targets. Subtype numbers are drawn from the file in the order of the opening
 * braces, both when reading and when writing.
 */
#include "kit/modeler/acis/acis_entity.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_text_tokens.h"

namespace ACIS {

Entity* Pointer::get() const {
  if (!resolved_) raise(ErrorCode::kBadData);
  return target_;
}

void Pointer::resolve(File* file) {
  if (file == nullptr) raise(ErrorCode::kBadData);
  // The index is looked up only once, but the target is offered to the file's selection on every
  // call.
  if (!resolved_) {
    target_ = file->entityAt(index_);
    resolved_ = true;
  }
  file->selectReference(target_);
}

// Before resolution the number read goes back unchanged; afterwards the target's present record
// index counts, so records may be renumbered in between.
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

void HeldValues::resolve(File& file) {
  if (resolved_) {
    // Slots of items that are not pointers hold null and are offered as well.
    for (Entity* target : targets_) file.selectReference(target);
    return;
  }
  resolved_ = true;
  targets_.assign(items_.size(), nullptr);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].kind != kTagPointer) continue;
    Pointer pointer = Pointer::unresolved(std::atoi(items_[i].text.c_str()));
    pointer.resolve(&file);
    targets_[i] = pointer.get();
  }
}

// Needs resolve first: a pointer item without a target slot is written as -1.
void HeldValues::renumber() {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].kind != kTagPointer) continue;
    items_[i].text = std::to_string(recordIndexOf(i < targets_.size() ? targets_[i] : nullptr));
  }
}

// The words are views into the items' text, so the items must stay unchanged while this runs. For
// the words "{ a { ref 4" only "a" takes a number, since "ref" names a subtype numbered elsewhere.
void HeldValues::numberSubtypes(File& file, bool reading) {
  // Literals may hold several words (SAT data written as SAB goes in text blocks).
  std::vector<std::string_view> words;
  for (const ValueItem& item : items_) {
    if (item.kind == kTagSubtypeOpen) {
      words.emplace_back("{");
    } else if (item.kind != kTagLiteral) {
      words.emplace_back(item.text);
    } else {
      std::string_view text = item.text;
      for (std::size_t at = text.find_first_not_of(' '); at != std::string_view::npos;) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        words.push_back(text.substr(at, end - at));
        at = text.find_first_not_of(' ', end);
      }
    }
  }
  std::size_t held = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] != "{") continue;
    const std::string_view keyword = i + 1 < words.size() ? words[i + 1] : std::string_view();
    if (equalsWithoutCase(keyword, "ref")) continue;
    if (reading) standIns_.push_back(file.makeSubtype<SubUnknown>(std::string(keyword)));
    const std::int32_t number = file.nextSubtypeNumber();
    if (held < standIns_.size()) standIns_[held++]->setNumber(number);
  }
}

void SubtypeObject::beginReadingItems() {
  endedShort_ = false;
  shortVersion_ = 0;
  itemsRead_ = itemsWritten_ = 0;
}

bool SubtypeObject::present(StreamIn& in) {
  if (!endedShort_ && in.atSubtypeEnd()) {
    endedShort_ = true;
    shortVersion_ = in.version();
  }
  if (endedShort_) return false;
  ++itemsRead_;
  return true;
}

// If three optional fields were read before the data ended, the same version writes three and the
// fourth call answers false; another version gets them all.
bool SubtypeObject::written(const StreamOut& out) {
  if (endedShort_ && out.version() == shortVersion_ && itemsWritten_ >= itemsRead_) return false;
  ++itemsWritten_;
  return true;
}

void UnknownPart::importFields(StreamIn& in) {
  version_ = in.version();
  in.readValueList(values_.items());
  values_.numberSubtypes(*owningFile(), true);
}

void UnknownPart::exportFields(StreamOut& out) {
  values_.renumber();
  values_.numberSubtypes(*owningFile(), false);
  if (out.isBinary()) out.beginTextBlock();
  out.writeValueList(values_.items());
}

void SubUnknown::importFields(StreamIn& in) {
  bytes_.clear();
  itemsRead_.clear();
  std::uint64_t start = 0;
  // The place must be marked before the tokens are read, as keepBytes goes back to it.
  const bool text = !in.isBinary() && in.markPlace(start);
  in.readSubtypeValueList(values_.items());
  if (text) keepBytes(in, start);
  values_.numberSubtypes(*owningFile(), true);
}

void SubUnknown::keepBytes(StreamIn& in, std::uint64_t start) {
  QvStreamBuf& stream = in.stream();
  const std::uint64_t end = stream.position();
  if (end <= start) return;
  bytes_.resize(std::size_t(end - start));
  in.returnToPlace(start);
  stream.getBytes(bytes_.data(), std::uint32_t(bytes_.size()));
  // Leaves the stream behind the data again, so that reading continues as if the bytes had not
  // been fetched twice.
  in.returnToPlace(end);
  bytesVersion_ = in.version();
  itemsRead_ = values_.items();
}

void SubUnknown::exportFields(StreamOut& out) {
  values_.renumber();
  // Runs even when the kept bytes are written, because the subtypes inside them still use up
  // numbers that later ones count from.
  values_.numberSubtypes(*owningFile(), false);
  // Renumbering has already changed the items, so a pointer whose target moved makes them differ
  // from the snapshot, and the tokens are written instead.
  const bool asRead = !bytes_.empty() && !out.isBinary() && out.version() == bytesVersion_ && values_.items() == itemsRead_;
  if (asRead) {
    // Written as it stands: a literal ending in a blank.
    out.writeLiteral(isSatBlank((unsigned char)bytes_.back()) ? bytes_ : bytes_ + ' ');
    return;
  }
  out.writeValueList(values_.items());
  // The closing brace is a binary token.
  if (out.isBinary() && out.isTextMode()) out.endTextBlock();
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
