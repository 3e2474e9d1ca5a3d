/*
 * Reads, writes and creates the generic named attributes. A record's type name picks a row of the
 * table, whose maker creates the object with its value kind fixed; that kind then decides which
 * value field is read, written and resolved. The base class handles the actions and the name
 * first, so the value always comes last in the record. Reading and writing must keep the same
 * order and the same version tests.
 */
#include "kit/modeler/acis/acis_generic_attrib.h"

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_stream.h"

namespace ACIS {

namespace {

// The first version whose records hold a copy action; import and export both test it, so they
// agree on the layout.
constexpr std::int32_t kCopyActionFrom = 600;

// Indexed by the number of the kind, so the order must be that of GenValueKind: kPosition is 3 and
// finds "position_attrib".
constexpr const char* kValueKeywords[] = {"integer_attrib", "entity_attrib", "pointer_attrib", "position_attrib",
                                          "real_attrib",    "string_attrib", "vector_attrib"};

// One maker is compiled for each kind, since a row holds a plain function pointer that takes only
// the file.
template <GenValueKind Kind>
Entity* makeValue(File& file) {
  return file.make<Attrib_Gen_Value>(Kind);
}

Entity* makeName(File& file) { return file.make<Attrib_Gen_Name>(); }

}  // namespace

// Each name must equal what typeName builds for the same kind, or a written record would not find
// its maker when read back.
const GenericAttribRow kGenericAttribRows[8] = {
    {"name_attrib-gen-attrib", makeName},
    {"integer_attrib-name_attrib-gen-attrib", makeValue<GenValueKind::kInteger>},
    {"entity_attrib-name_attrib-gen-attrib", makeValue<GenValueKind::kEntity>},
    {"pointer_attrib-name_attrib-gen-attrib", makeValue<GenValueKind::kPointer>},
    {"position_attrib-name_attrib-gen-attrib", makeValue<GenValueKind::kPosition>},
    {"real_attrib-name_attrib-gen-attrib", makeValue<GenValueKind::kReal>},
    {"string_attrib-name_attrib-gen-attrib", makeValue<GenValueKind::kString>},
    {"vector_attrib-name_attrib-gen-attrib", makeValue<GenValueKind::kVector>},
};

void Attrib_Gen_Name::importFields(StreamIn& in) {
  Attrib::importFields(in);
  in.readEnum(splitAction);
  in.readEnum(mergeAction);
  in.readEnum(transAction);
  // In older data the field is absent and copyAction keeps the value it had.
  if (in.version() >= kCopyActionFrom) in.readEnum(copyAction);
  name_ = in.readCountedString();
}

void Attrib_Gen_Name::exportFields(StreamOut& out) {
  Attrib::exportFields(out);
  out.writeEnum(splitAction).writeEnum(mergeAction).writeEnum(transAction);
  if (out.version() >= kCopyActionFrom) out.writeEnum(copyAction);
  out.writeCountedString(name_);
}

// Puts the value's keyword in front of the base name, as in "real_attrib-name_attrib-gen-attrib"
// for kReal.
std::string Attrib_Gen_Value::typeName(std::int32_t version) const {
  return joinedTypeName(kValueKeywords[int(kind_)], Attrib_Gen_Name::typeName(version));
}

void Attrib_Gen_Value::importFields(StreamIn& in) {
  Attrib_Gen_Name::importFields(in);
  switch (kind_) {
    case GenValueKind::kInteger: integer_ = in.readLong(); break;
    case GenValueKind::kEntity:
    case GenValueKind::kPointer: pointer_ = in.readPointer(); break;
    // A position shares vector_ with the vector kind; only the kind tells them apart, and export
    // turns it back into a point.
    case GenValueKind::kPosition: vector_ = in.readPosition().asVector(); break;
    case GenValueKind::kVector: vector_ = in.readVector(); break;
    case GenValueKind::kReal: real_ = in.readDouble(); break;
    case GenValueKind::kString: text_ = in.readCountedString(); break;
  }
}

void Attrib_Gen_Value::exportFields(StreamOut& out) {
  Attrib_Gen_Name::exportFields(out);
  switch (kind_) {
    case GenValueKind::kInteger: out.writeLong(integer_); break;
    case GenValueKind::kEntity:
    case GenValueKind::kPointer: out.writePointer(pointer_); break;
    case GenValueKind::kPosition: out.writePosition(QvGePoint3d(vector_.x, vector_.y, vector_.z)); break;
    case GenValueKind::kVector: out.writeVector(vector_); break;
    case GenValueKind::kReal: out.writeDouble(real_); break;
    case GenValueKind::kString: out.writeCountedString(text_); break;
  }
}

void Attrib_Gen_Value::resolveReferences(bool collect) {
  Attrib_Gen_Name::resolveReferences(collect);
  // The other kinds never read pointer_, so there is nothing to resolve for them.
  if (kind_ == GenValueKind::kEntity || kind_ == GenValueKind::kPointer) resolve(pointer_);
}

// Attributes of other classes in the chain are stepped over, and of two with the same name the one
// nearer the head of the chain is found.
const Attrib_Gen_Name* findNamedAttribute(const Entity& entity, std::string_view name) {
  for (const Attrib* attribute = entity.firstAttribute(); attribute != nullptr; attribute = attribute->next()) {
    const auto* named = dynamic_cast<const Attrib_Gen_Name*>(attribute);
    if (named != nullptr && named->attributeName() == name) return named;
  }
  return nullptr;
}

}  // namespace ACIS
