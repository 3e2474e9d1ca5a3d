// Render records of the modeller that wrote a model: background, material and light records
// with their shaders, and the render attribute binding such data to an entity. The kit reads,
// keeps and writes them back; it renders nothing with them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/modeler/acis/acis_attrib.h"
#include "kit/modeler/acis/acis_point_transform.h"

namespace ACIS {

// A shader parameter: its name and kind (-1 integer, -2 real, -4 colour, -5 vector, -6 switch).
struct ShaderParameter {
  const char* name;
  std::int32_t kind;
};

// A shader: its keyword and the parameters it writes, in order. The chrome and plain shaders
// know a parameter read by its kind, the others by its name (without case).
struct ShaderRow {
  const char* keyword;
  std::array<ShaderParameter, 8> parameters;
  std::size_t count;
  bool byKind;
};

// A shader written inline in its owner's record: its keyword as a counted string, then each
// parameter as its name, its kind and its value.
class Shader {
 public:
  explicit Shader(const ShaderRow& row);
  const ShaderRow& row() const { return row_; }
  const std::array<double, 3>& value(std::size_t parameter) const { return values_[parameter]; }
  // Reads as many parameters as the shader writes, in any order; a parameter it does not know
  // has its value passed over by its kind (code 6 for a kind of none).
  void read(StreamIn& in);
  void write(StreamOut& out) const;

 private:
  const ShaderRow& row_;
  std::vector<std::array<double, 3>> values_;
};

// Code 6 for a keyword of no shader (the case matters).
Shader readShader(StreamIn& in);

enum class RenderRecordKind { kPlain, kBackground, kMaterial, kLight };

// A plain render record holds its value alone, a background or light record one shader too, a
// material four.
class RH_Record : public Entity {
 public:
  RH_Record(File& file, RenderRecordKind kind) : Entity(file), kind_(kind) {}
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override;

  std::int32_t rhValue() const { return rhValue_; }
  const std::vector<Shader>& shaders() const { return shaders_; }

 private:
  RenderRecordKind kind_;
  std::int32_t rhValue_ = 0;
  std::vector<Shader> shaders_;
};

// Render data bound to an entity: two render records, a value and, when its count is above 0,
// a transform (in SAB as text within one literal).
class RBase_attached_render : public Attrib {
 public:
  using Attrib::Attrib;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t version) const override { return "render-rbase-" + Attrib::typeName(version); }
  void resolveReferences(bool collect) override;

  Entity* renderEntity(std::size_t i) const { return renderEntities_[i].get(); }
  std::int32_t transformCount() const { return transformCount_; }
  const TransformFields& transform() const { return transform_; }

 private:
  std::array<Pointer, 2> renderEntities_;
  std::int32_t renderValue_ = 0;
  std::int32_t transformCount_ = 0;
  TransformFields transform_;
};

}  // namespace ACIS
