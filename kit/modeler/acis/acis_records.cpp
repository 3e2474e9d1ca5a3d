#include "kit/modeler/acis/acis_records.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "kit/modeler/acis/acis_attrib.h"
#include "kit/modeler/acis/acis_attrib_rows.h"
#include "kit/modeler/acis/acis_blend_attrib.h"
#include "kit/modeler/acis/acis_colour_attrib.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_generic_attrib.h"
#include "kit/modeler/acis/acis_intcurve.h"
#include "kit/modeler/acis/acis_keywords.h"
#include "kit/modeler/acis/acis_par_cur.h"
#include "kit/modeler/acis/acis_pcurve.h"
#include "kit/modeler/acis/acis_point_transform.h"
#include "kit/modeler/acis/acis_refinement.h"
#include "kit/modeler/acis/acis_render.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/rx/error.h"

namespace ACIS {

namespace {

template <class T>
Entity* makeEntity(File& file) {
  return file.make<T>();
}

template <RenderRecordKind Kind>
Entity* makeRenderRecord(File& file) {
  return file.make<RH_Record>(Kind);
}

template <FFblendKind Kind>
Entity* makeFFblend(File& file) {
  return file.make<Attrib_FFblend>(Kind);
}

struct RegistryRow {
  const char* typeName;
  Entity* (*make)(File& file);
};

// The record classes built so far, and the attribute rows (acis_attrib_rows.cpp); every other
// type name reads through its nearest registered base, or as an unknown entity.
constexpr RegistryRow kRegistry[] = {
    {"attrib", makeEntity<Attrib>},
    {"asmheader", makeEntity<Attrib_Unknown_AsmHeader>},
    {"body", makeEntity<Body>},
    {"lump", makeEntity<Lump>},
    {"shell", makeEntity<Shell>},
    {"wire", makeEntity<Wire>},
    {"face", makeEntity<Face>},
    {"loop", makeEntity<Loop>},
    {"coedge", makeEntity<Coedge>},
    {"edge", makeEntity<Edge>},
    {"vertex", makeEntity<Vertex>},
    {"tcoedge-coedge", makeEntity<Tcoedge>},
    {"tedge-edge", makeEntity<Tedge>},
    {"tvertex-vertex", makeEntity<Tvertex>},
    {"point", makeEntity<Point>},
    {"transform", makeEntity<Transform>},
    {"straight-curve", makeEntity<Straight>},
    {"ellipse-curve", makeEntity<Ellipse>},
    {"intcurve-curve", makeEntity<Intcurve>},
    {"pcurve", makeEntity<PCurve>},
    {"eye_refinement", makeEntity<Refinement>},
    {"refinement", makeEntity<Refinement>},
    {"vertex_template", makeEntity<VertexTemplate>},
    {"plane-surface", makeEntity<Plane>},
    {"cone-surface", makeEntity<Cone>},
    {"sphere-surface", makeEntity<Sphere>},
    {"torus-surface", makeEntity<Torus>},
    {"spline-surface", makeEntity<Spline>},
    {"tag-sys-attrib", makeEntity<Attrib_Tag>},
    {"vertedge-sys-attrib", makeEntity<Attrib_Vertedge>},
    {"vblend-blend-sys-attrib", makeEntity<Attrib_Vblend>},
    {"rh_entity", makeRenderRecord<RenderRecordKind::kPlain>},
    {"rh_background-rh_entity", makeRenderRecord<RenderRecordKind::kBackground>},
    {"rh_material-rh_entity", makeRenderRecord<RenderRecordKind::kMaterial>},
    {"rh_light-rh_entity", makeRenderRecord<RenderRecordKind::kLight>},
    {"render-rbase-attrib", makeEntity<RBase_attached_render>},
    {"const_round-ffblend-blend-sys-attrib", makeFFblend<FFblendKind::kConstRound>},
    {"const_blend-ffblend-blend-sys-attrib", makeFFblend<FFblendKind::kConstBlend>},
    {"const_round-const_blend-ffblend-blend-sys-attrib", makeFFblend<FFblendKind::kConstBlendConstRound>},
    {"const_chamfer-ffblend-blend-sys-attrib", makeFFblend<FFblendKind::kConstChamfer>},
    {"rgb_color-st-attrib", makeEntity<AttribST_attached_rgb_color>},
    {"color-adesk-attrib", makeEntity<Adesk_attached_color>},
    {"truecolor-adesk-attrib", makeEntity<Adesk_attached_truecolor>},
    {"material-adesk-attrib", makeEntity<Adesk_material>},
    {"materialmapper-adesk-attrib", makeEntity<Adesk_MaterialMapper>},
};

// The factories by name, in a table of open addressing: every record read looks its name up
// here, hashed and compared as it was read. A name registered twice keeps its first factory.
class Registry {
 public:
  Registry() {
    for (const RegistryRow& row : kRegistry) add(row.typeName, {row.make});
    for (const GenericAttribRow& row : kGenericAttribRows) add(row.typeName, {row.make});
    for (const AttribRow& row : kAttribRows) {
      for (const char* name : row.names) {
        if (name != nullptr) add(name, {nullptr, &row});
      }
    }
  }

  const EntityFactory* find(std::string_view name) const {
    for (std::size_t slot = slotOf(name);; slot = (slot + 1) % kSlots) {
      const Slot& at = slots_[slot];
      if (at.name.empty()) return nullptr;
      if (at.name == name) return &at.factory;
    }
  }

 private:
  // More than twice the names registered, so that a look-up ends after a slot or two.
  static constexpr std::size_t kSlots = 256;
  static_assert(2 * (std::size(kRegistry) + std::size(kGenericAttribRows) + 2 * std::size(kAttribRows)) <= kSlots);
  struct Slot {
    std::string_view name;
    EntityFactory factory;
  };

  // The name's bytes mixed eight at a time.
  static std::size_t slotOf(std::string_view name) {
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = name.size() * kMix;
    std::size_t at = 0;
    for (; at + 8 <= name.size(); at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, name.data() + at, 8);
      hash = (hash ^ word) * kMix;
      hash ^= hash >> 29;
    }
    for (; at < name.size(); ++at) hash = (hash ^ static_cast<unsigned char>(name[at])) * kMix;
    return std::size_t(hash ^ (hash >> 32)) % kSlots;
  }

  void add(std::string_view name, EntityFactory factory) {
    if (find(name) != nullptr) return;
    std::size_t slot = slotOf(name);
    while (!slots_[slot].name.empty()) slot = (slot + 1) % kSlots;
    slots_[slot] = {name, factory};
  }

  std::array<Slot, kSlots> slots_{};
};

const Registry& registry() {
  static const Registry table;
  return table;
}

bool isUpperCase(char c) { return c >= 'A' && c <= 'Z'; }

// The name in lower case: itself when it has no capital, else the lowered copy made in lowered.
std::string_view lowerCase(std::string_view text, std::string& lowered) {
  if (std::none_of(text.begin(), text.end(), isUpperCase)) return text;
  lowered = text;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return isUpperCase(c) ? char(c - 'A' + 'a') : c; });
  return lowered;
}

}  // namespace

Entity* EntityFactory::operator()(File& file) const {
  return row != nullptr ? file.make<RowAttrib>(*row) : make(file);
}

const EntityFactory* findEntityFactory(std::string_view typeName) { return registry().find(typeName); }

const EntityFactory* findBaseEntityFactory(std::string_view typeName, std::string& prefix) {
  for (std::size_t dash = typeName.find('-'); dash != std::string_view::npos; dash = typeName.find('-', dash + 1)) {
    if (const EntityFactory* factory = findEntityFactory(typeName.substr(dash + 1))) {
      prefix = typeName.substr(0, dash);
      return factory;
    }
  }
  prefix = typeName;
  return nullptr;
}

RecordRead readEntityRecord(File& file, StreamIn& in, Entity*& entity) {
  // Read as a view: nothing reads a token before the record's fields.
  const std::string_view read = in.readIdentifierText();
  // No type name: the data ends or is damaged. A name that starts with "-" would be taken for a
  // record number when written as text, so no record is read under one.
  if (read.empty() || read.front() == '-') raise(ErrorCode::kBadToken);
  // Registered names are lower case: a name read with capitals is looked up again lowered.
  std::string lowered;
  std::string_view name = read;
  const EntityFactory* factory = findEntityFactory(read);
  if (factory == nullptr) {
    name = lowerCase(read, lowered);
    if (!lowered.empty()) factory = findEntityFactory(name);
  }
  if (factory != nullptr) {
    entity = (*factory)(file);
  } else {
    if (equalsWithoutCase(read, "End-of-ACIS-data")) return RecordRead::kEndOfData;
    if (equalsWithoutCase(read, "Begin-of-ACIS-History-Data")) return RecordRead::kHistoryBegins;
    std::string prefix;
    const EntityFactory* base = findBaseEntityFactory(name, prefix);
    entity = base != nullptr ? (*base)(file) : file.make<UnknownEntity>();
    // The unknown part keeps the name as it was written.
    entity->setUnknownPart(std::make_unique<UnknownPart>(file, std::string(read.substr(0, prefix.size()))));
  }
  entity->importFields(in);
  if (UnknownPart* part = entity->unknownPart()) part->importFields(in);
  in.skipToRecordEnd();
  return RecordRead::kEntity;
}

void writeEntityRecord(Entity& entity, StreamOut& out) {
  UnknownPart* part = entity.unknownPart();
  std::string name = entity.typeName(out.version());
  if (part != nullptr && entity.recordKind() != Entity::RecordKind::kUnknown) name = part->name() + "-" + name;
  out.writeIdentifier(name);
  entity.exportFields(out);
  if (part != nullptr) part->exportFields(out);
  out.endRecord();
}

namespace {

// Subtypes hold curves and surfaces that hold subtypes again: a deeper nesting is damage.
constexpr int kMaxSubtypeDepth = 64;

class SubtypeDepth {
 public:
  explicit SubtypeDepth(StreamIn& in) : depth_(in.subtypeDepth()) {
    if (++depth_ > kMaxSubtypeDepth) raise(ErrorCode::kCannotInterpret);
  }
  ~SubtypeDepth() { --depth_; }
  SubtypeDepth(const SubtypeDepth&) = delete;
  SubtypeDepth& operator=(const SubtypeDepth&) = delete;

 private:
  int& depth_;
};

class BeingRead {
 public:
  explicit BeingRead(SubtypeObject& subtype) : subtype_(subtype) { subtype_.setBeingRead(true); }
  ~BeingRead() { subtype_.setBeingRead(false); }
  BeingRead(const BeingRead&) = delete;
  BeingRead& operator=(const BeingRead&) = delete;

 private:
  SubtypeObject& subtype_;
};

// The subtype of a class built for the keyword; null when there is none.
SubtypeObject* makeKnownSubtype(File& file, const std::string& keyword) {
  if (SubtypeObject* known = makeIntCur(file, keyword)) return known;
  if (SubtypeObject* known = makeSplSur(file, keyword)) return known;
  return makeParCur(file, keyword);
}

// The data up to the closing brace, read by the subtype numbered as given.
void readSubtypeData(SubtypeObject& subtype, std::int32_t number, StreamIn& in) {
  subtype.setNumber(number);
  const BeingRead reading(subtype);
  subtype.beginReadingItems();
  subtype.beginImport(in);
  subtype.importFields(in);
  if (in.version() >= 21500) subtype.importTrailingFlag(in);
  in.closeSubtype();
}

}  // namespace

SubtypeObject* readSubtype(File& file, StreamIn& in) {
  const SubtypeDepth depth(in);
  in.openSubtype();
  const std::string keyword = in.readIdentifier();
  if (equalsWithoutCase(keyword, "ref")) {
    const std::int32_t number = in.readLong();
    in.closeSubtype();
    SubtypeObject* found = file.findSubtype(number);
    // A subtype referring to itself from inside its own data.
    if (found != nullptr && found->isBeingRead()) raise(ErrorCode::kBadData);
    return found;
  }
  const std::int32_t number = file.nextSubtypeNumber();
  const File::SubtypeMark made = file.subtypeMark();
  std::uint64_t place = 0;
  if (SubtypeObject* known = makeKnownSubtype(file, keyword)) {
    // Data that does not fit its class (older writers left fields out) is kept whole as the
    // data of an unknown subtype, as it was before the class was built; a reader that cannot
    // go back fails.
    const bool canReturn = in.markPlace(place);
    try {
      readSubtypeData(*known, number, in);
      return known;
    } catch (const RecordFailure&) {
      throw;
    } catch (const ABException&) {
      if (!canReturn) throw;
    } catch (const QvError&) {
      if (!canReturn) throw;
    }
    file.returnToSubtypeMark(made);
    in.returnToPlace(place);
  }
  SubtypeObject* subtype = file.makeSubtype<SubUnknown>(keyword);
  readSubtypeData(*subtype, number, in);
  return subtype;
}

SubtypeObject* requiredSubtype(File& file, StreamIn& in) {
  SubtypeObject* subtype = readSubtype(file, in);
  if (subtype == nullptr) raise(ErrorCode::kBadData);
  return subtype;
}

void writeSubtype(SubtypeObject& subtype, StreamOut& out) {
  out.openSubtype();
  File& file = *subtype.owningFile();
  if (subtype.number() == -1) {
    out.writeIdentifier(subtype.typeName(out.version()));
    subtype.setNumber(file.nextSubtypeNumber());
    subtype.beginWritingItems();
    subtype.beginExport(out);
    subtype.exportFields(out);
    if (out.version() >= 21500) subtype.exportTrailingFlag(out);
  } else {
    out.writeIdentifier("ref").writeLong(subtype.number());
  }
  out.closeSubtype();
}

}  // namespace ACIS
