// Laws: the expression text a procedural curve or surface is defined by and the data items the
// expression refers to (a transform, a curve, a surface). The model never evaluates a law; it
// keeps the text and the data and writes them back, and makes a few expressions of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/ge/interval.h"
#include "kit/ge/transform3d.h"
#include "kit/modeler/acis/acis_entity.h"
#include "kit/modeler/acis/acis_point_transform.h"

namespace ACIS {

class CurveDef;
class SurfaceDef;

class Law_Data : public BaseObject {
 public:
  using BaseObject::BaseObject;
  // The keyword the item is written under (the same in every version).
  virtual const char* keyword() const = 0;
  virtual void resolveReferences() {}
};

// "TRANS": a transform with its scale and its rotate, reflect and shear logicals.
class Transform_Law_Data : public Law_Data {
 public:
  using Law_Data::Law_Data;
  const char* keyword() const override { return "TRANS"; }
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  const TransformFields& transform() const { return transform_; }

 private:
  TransformFields transform_;
};

// "EDGE": a curve definition and two parameters.
class Curve_law_data : public Law_Data {
 public:
  explicit Curve_law_data(File& file);
  ~Curve_law_data() override;
  const char* keyword() const override { return "EDGE"; }
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  const CurveDef* curve() const { return curve_.get(); }

 private:
  std::unique_ptr<CurveDef> curve_;
  double parameters_[2] = {0.0, 0.0};
};

// "SURF": a surface definition and its u and v ranges.
class Surface_law_data : public Law_Data {
 public:
  explicit Surface_law_data(File& file);
  ~Surface_law_data() override;
  const char* keyword() const override { return "SURF"; }
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override;
  const SurfaceDef* surface() const { return surface_.get(); }

 private:
  std::unique_ptr<SurfaceDef> surface_;
  KeptInterval ranges_[2];
};

class LawDef : public BaseObject {
 public:
  explicit LawDef(File& file) : BaseObject(file) {}
  // The expression as a counted string; unless it is "null_law" (any case), the count and the
  // items. A count not above 0 reads no item and is written back as read; a count the record
  // cannot hold is code 3.
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences();

  // Deletes the items; the expression stays.
  void clear();
  void setNullLaw() { expression_ = "null_law"; }
  // "%lg" of the number.
  void setNumber(double value);
  // "VEC(%lg,%lg,%lg)" of the components.
  void setVector(const QvGeVector3d& vector);
  void setExpression(std::string text) { expression_ = std::move(text); }
  const std::string& expression() const { return expression_; }
  bool isNullLaw() const;
  std::int32_t dataCount() const { return dataCount_; }
  const std::vector<std::unique_ptr<Law_Data>>& data() const { return data_; }

 private:
  std::string expression_ = "null_law";
  std::int32_t dataCount_ = 0;
  std::vector<std::unique_ptr<Law_Data>> data_;
};

// A new item by its keyword (case matters); code 6 for any other keyword.
std::unique_ptr<Law_Data> readLawData(File& file, StreamIn& in);
void writeLawData(Law_Data& item, StreamOut& out);
std::unique_ptr<LawDef> readLawDef(File& file, StreamIn& in);
void writeLawDef(LawDef& law, StreamOut& out);

}  // namespace ACIS
