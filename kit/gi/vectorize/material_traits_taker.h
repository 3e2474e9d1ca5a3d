// What a material draws into when the vectorizer looks it up: QvGiMaterialTraitsTaker records
// every value the material sets and answers it back; QvGiTraitsCache is such a taker that also
// keeps the materials it recorded, by id, so that a material is opened once per view in the
// cases its mode keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gi/material_traits.h"

class QvGiContext;

class QvGiMaterialTraitsTaker : public QvGiMaterialTraits {
 public:
  QvGiMaterialTraitsData& data() { return data_; }
  const QvGiMaterialTraitsData& data() const { return data_; }

  void addReference() override {}
  void releaseReference() override {}
  long referenceCount() const override { return 1; }

  QvGiMaterialChannelColor baseColor() const override { return data_.baseColor; }
  void diffuse(QvGiMaterialChannelColor& color, QvGiMaterialChannelMap& map) const override;
  void specular(QvGiMaterialChannelColor& color, QvGiMaterialChannelMap& map, double& gloss) const override;
  QvGiMaterialChannelMap reflection() const override { return data_.reflectionMap; }
  void opacity(double& percentage, QvGiMaterialChannelMap& map) const override;
  QvGiMaterialChannelMap bump() const override { return data_.bumpMap; }
  void refraction(double& index, QvGiMaterialChannelMap& map) const override;
  double factorA() const override { return data_.factorA; }
  double factorB() const override { return data_.factorB; }
  double factorC() const override { return data_.factorC; }
  std::uint32_t modeA() const override { return data_.modeA; }
  std::uint32_t channelMask() const override { return data_.channelMask; }
  std::uint32_t modeC() const override { return data_.modeC; }

  void setBaseColor(const QvGiMaterialChannelColor& color) override { data_.baseColor = color; }
  void setDiffuse(const QvGiMaterialChannelColor& color, const QvGiMaterialChannelMap& map) override;
  void setSpecular(const QvGiMaterialChannelColor& color, const QvGiMaterialChannelMap& map,
                   double gloss) override;
  void setReflection(const QvGiMaterialChannelMap& map) override { data_.reflectionMap = map; }
  void setOpacity(double percentage, const QvGiMaterialChannelMap& map) override;
  void setBump(const QvGiMaterialChannelMap& map) override { data_.bumpMap = map; }
  void setRefraction(double index, const QvGiMaterialChannelMap& map) override;
  void setFactorA(double value) override { data_.factorA = value; }
  void setFactorB(double value) override { data_.factorB = value; }
  void setFactorC(double value) override { data_.factorC = value; }
  void setModeA(std::uint32_t value) override { data_.modeA = value; }
  void setChannelMask(std::uint32_t mask) override { data_.channelMask = mask; }
  void setModeC(std::uint32_t value) override { data_.modeC = value; }

  void setPercentA(double value) override { data_.percentA = value; }
  double percentA() const override { return data_.percentA; }
  void setPercentB(double value) override { data_.percentB = value; }
  double percentB() const override { return data_.percentB; }
  void setPercentC(double value) override { data_.percentC = value; }
  double percentC() const override { return data_.percentC; }
  void setPercentD(double value) override { data_.percentD = value; }
  double percentD() const override { return data_.percentD; }
  void setSwitchA(bool value) override { data_.switchA = value; }
  bool switchA() const override { return data_.switchA; }
  void setModeD(std::uint32_t value) override { data_.modeD = value; }
  std::uint32_t modeD() const override { return data_.modeD; }
  void setFactorD(double value) override { data_.factorD = value; }
  double factorD() const override { return data_.factorD; }
  void setExtraMap(const QvGiMaterialChannelMap& map, std::uint32_t value, double factor) override;
  void extraMap(QvGiMaterialChannelMap& map, std::uint32_t& value, double& factor) const override;
  void setModeE(std::uint32_t value) override { data_.modeE = value; }
  std::uint32_t modeE() const override { return data_.modeE; }
  void setModeF(std::uint32_t value) override { data_.modeF = value; }
  std::uint32_t modeF() const override { return data_.modeF; }

 private:
  QvGiMaterialTraitsData data_;
};

class QvGiTraitsCache : public QvGiMaterialTraitsTaker {
 public:
  // Cache modes.
  static constexpr std::uint32_t kOff = 0;
  static constexpr std::uint32_t kKeepByBlockOrByLayer = 1;
  static constexpr std::uint32_t kKeepAll = 2;

  std::uint32_t mode() const { return mode_; }
  void setMode(std::uint32_t mode) { mode_ = mode; }
  // The draw flags of the current traits.
  std::uint32_t flags() const { return flags_; }
  std::size_t entryCount() const { return entries_.size(); }

  // Makes material's traits current: a kept entry while the mode is on, else the material
  // opened through context and drawn into this taker (kept when the mode says so, or when
  // forced). A material that does not open leaves the current traits as they were.
  void lookup(QvDbStub* material, QvGiContext& context, bool force);
  // The kept entry of material made current; false when there is none.
  bool findEntry(QvDbStub* material);
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    QvDbStub* material;
    QvGiMaterialTraitsData data;
    std::uint32_t flags;
  };
  std::uint32_t mode_ = kKeepByBlockOrByLayer;
  std::vector<Entry> entries_;
  std::uint32_t flags_ = 0;
};
