/*
 * Reads, keeps and writes back render data without interpreting it. A table of shader rows drives
 * everything: readShader finds the row by keyword, and the Shader made on it reads and writes its
 * parameters as the row lists them. A record's kind alone tells how many shaders follow its value,
 * so no count is stored. The render attribute holds two references, which are read first and
 * resolved in a later step, and a transform that is present only when its count is above 0.
 */
#include "kit/modeler/acis/acis_render.h"

#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_stream.h"
#include "kit/modeler/acis/acis_keywords.h"

namespace ACIS {

namespace {

constexpr std::int32_t kInteger = -1, kReal = -2, kColour = -4, kVector = -5, kSwitch = -6;

// Each count must match the parameters listed in its row, since it bounds reading and writing.
// Shaders keep a reference to their row, so the table has to outlive them, as a namespace constant
// does.
constexpr ShaderRow kShaders[] = {
    {"none", {}, 0, false},
    {"chrome", {{{"base color", kColour}, {"vector", kVector}, {"mix", kReal}}}, 3, true},
    {"chrome 2D",
     {{{"ambient factor", kReal}, {"diffuse factor", kReal}, {"specular factor", kReal}, {"chrome factor", kReal},
       {"roughness", kReal}}},
     5, false},
    {"plain", {{{"color", kColour}}}, 1, true},
    {"distant",
     {{{"intensity", kReal}, {"color", kColour}, {"location", kVector}, {"to", kVector}, {"shadows", kSwitch},
       {"shadow resolution", kInteger}, {"shadow quality", kInteger}, {"shadow softness", kReal}}},
     8, false},
    {"mirror",
     {{{"ambient factor", kReal}, {"diffuse factor", kReal}, {"specular factor", kReal}, {"mirror factor", kReal},
       {"roughness", kReal}}},
     5, false},
    {"phong",
     {{{"ambient factor", kReal}, {"diffuse factor", kReal}, {"specular factor", kReal}, {"exponent", kReal},
       {"specular color", kColour}}},
     5, false},
    {"wrapped checker", {{{"size", kReal}, {"odd color", kColour}, {"even color", kColour}}}, 3, false},
    {"marble",
     {{{"scale", kReal}, {"detail", kInteger}, {"ground color", kColour}, {"vein color", kColour},
       {"vein contrast", kReal}, {"grain", kReal}, {"grain scale", kReal}}},
     7, false},
    {"simple wood",
     {{{"scale", kReal}, {"light wood color", kColour}, {"dark wood color", kColour}, {"point on axis", kVector},
       {"axis direction", kVector}, {"noise", kReal}}},
     6, false},
};

bool isTriple(std::int32_t kind) { return kind == kColour || kind == kVector; }
bool isWhole(std::int32_t kind) { return kind == kInteger || kind == kSwitch; }

// Each kind is held as three doubles, the unused ones 0. A 32-bit integer fits a double exactly,
// so write can turn it back without loss.
std::array<double, 3> readValue(StreamIn& in, std::int32_t kind) {
  if (isTriple(kind)) {
    const QvGePoint3d p = in.readPosition();
    return {p.x, p.y, p.z};
  }
  if (isWhole(kind)) return {double(in.readLong()), 0, 0};
  if (kind == kReal) return {in.readDouble(), 0, 0};
  raise(ErrorCode::kBadData);
}

}  // namespace

// A parameter that is not met while reading stays zero and is still written.
Shader::Shader(const ShaderRow& row) : row_(row), values_(row.count, std::array<double, 3>{}) {}

void Shader::read(StreamIn& in) {
  for (std::size_t n = 0; n < row_.count; ++n) {
    const std::string name = in.readCountedString();
    const std::int32_t kind = in.readLong();
    // row_.count marks "not found", and the search stops at the first match. For "chrome" the name
    // is ignored: kind -4 gives parameter 0, -5 gives 1 and -2 gives 2. A parameter met twice
    // keeps its later value.
    std::size_t found = row_.count;
    for (std::size_t i = 0; i < row_.count && found == row_.count; ++i) {
      const ShaderParameter& parameter = row_.parameters[i];
      if (row_.byKind ? parameter.kind == kind : equalsWithoutCase(name, parameter.name)) found = i;
    }
    if (found == row_.count) {
      // The value is dropped but must still be read, or the next name would be read from the
      // middle of it.
      readValue(in, kind);
      continue;
    }
    // The kind of the row decides how the value is read, not the one just read from the stream.
    values_[found] = readValue(in, row_.parameters[found].kind);
  }
}

void Shader::write(StreamOut& out) const {
  out.writeCountedString(row_.keyword);
  for (std::size_t i = 0; i < row_.count; ++i) {
    const ShaderParameter& parameter = row_.parameters[i];
    out.writeCountedString(parameter.name);
    out.writeLong(parameter.kind);
    const std::array<double, 3>& value = values_[i];
    if (isTriple(parameter.kind)) {
      out.writePosition(QvGePoint3d(value[0], value[1], value[2]));
    } else if (isWhole(parameter.kind)) {
      out.writeLong(std::int32_t(value[0]));
    } else {
      out.writeDouble(value[0]);
    }
  }
}

Shader readShader(StreamIn& in) {
  const std::string keyword = in.readCountedString();
  for (const ShaderRow& row : kShaders) {
    if (keyword == row.keyword) {
      Shader shader(row);
      shader.read(in);
      return shader;
    }
  }
  raise(ErrorCode::kBadData);
}

// ---- render records

std::string RH_Record::typeName(std::int32_t) const {
  switch (kind_) {
    case RenderRecordKind::kBackground: return "rh_background-rh_entity";
    case RenderRecordKind::kMaterial: return "rh_material-rh_entity";
    case RenderRecordKind::kLight: return "rh_light-rh_entity";
    case RenderRecordKind::kPlain: break;
  }
  return "rh_entity";
}

void RH_Record::importFields(StreamIn& in) {
  Entity::importFields(in);
  rhValue_ = in.readLong();
  // Cleared first, so that reading a record again does not add to the shaders of the reading
  // before.
  shaders_.clear();
  const std::size_t count = kind_ == RenderRecordKind::kMaterial ? 4 : kind_ == RenderRecordKind::kPlain ? 0 : 1;
  for (std::size_t i = 0; i < count; ++i) shaders_.push_back(readShader(in));
}

void RH_Record::exportFields(StreamOut& out) {
  Entity::exportFields(out);
  out.writeLong(rhValue_);
  for (const Shader& shader : shaders_) shader.write(out);
}

// ---- render attribute

void RBase_attached_render::importFields(StreamIn& in) {
  Attrib::importFields(in);
  for (Pointer& entity : renderEntities_) entity = in.readPointer();
  renderValue_ = in.readLong();
  transformCount_ = in.readLong();
  if (transformCount_ > 0) transform_.read(in);
}

void RBase_attached_render::exportFields(StreamOut& out) {
  Attrib::exportFields(out);
  for (const Pointer& entity : renderEntities_) out.writePointer(entity);
  out.writeLong(renderValue_);
  out.writeLong(transformCount_);
  if (transformCount_ <= 0) return;
  // Only the binary form needs the block opened; it must come directly before the transform, whose
  // text it holds.
  if (out.isBinary()) out.beginTextBlock();
  transform_.write(out);
}

void RBase_attached_render::resolveReferences(bool collect) {
  Attrib::resolveReferences(collect);
  // The collect flag goes to the base class alone; these two references are resolved without it.
  for (Pointer& entity : renderEntities_) resolve(entity);
}

}  // namespace ACIS
