// The attributes of the geometry being drawn: the record QvGiSubEntityTraitsData, the interface
// QvGiSubEntityTraits a drawable sets them through, and the mapping record a material's
// texture placement travels in. Ids travel as database stubs (null for none), since the
// drawing interfaces sit below the database.
#pragma once

#include <cstdint>

#include "kit/ge/transform3d.h"
#include "kit/rx/rx_object.h"

class QvDbStub;

// Colour words of the traits (method in the top byte).
inline constexpr std::uint32_t kQvGiForegroundColor = 0xC3000007;
// Transparency: the method in the top byte (0 by layer, 1 by block, 2 by value), alpha below.
inline constexpr std::uint32_t kQvGiOpaqueTransparency = 0x020000FF;
// Lineweight values that are no weight of their own.
inline constexpr std::int32_t kQvGiLineweightByLayer = -1;
inline constexpr std::int32_t kQvGiLineweightByBlock = -2;
inline constexpr std::int32_t kQvGiLineweightDefault = -3;
// Plot style name kinds.
inline constexpr std::uint32_t kQvGiPlotStyleByLayer = 0;
inline constexpr std::uint32_t kQvGiPlotStyleByBlock = 1;
inline constexpr std::uint32_t kQvGiPlotStyleByName = 2;
// Fill types.
inline constexpr std::uint32_t kQvGiFillAlways = 1;
inline constexpr std::uint32_t kQvGiFillNever = 2;
// Resolved traits flags: hidden as on a layer that is off or not plotted, hidden as on a
// frozen or invisible layer.
inline constexpr std::uint32_t kQvGiHiddenOff = 0x1;
inline constexpr std::uint32_t kQvGiHiddenFrozen = 0x2;

struct QvGiMappingSettings {
  std::int32_t projection = 1;
  std::int32_t tiling = 1;
  std::int32_t autoTransform = 1;
  std::int32_t coordinateSpace = 1;
  QvGeTransform3d transform;

  // The four values exactly, the matrix entry by entry within 1e-10.
  bool operator==(const QvGiMappingSettings& other) const;
};

struct QvGiSubEntityTraitsData {
  std::uint32_t flags = 0;
  std::uint32_t color = kQvGiForegroundColor;
  QvDbStub* layer = nullptr;
  QvDbStub* linetype = nullptr;
  std::uint32_t fillType = kQvGiFillNever;
  std::int32_t lineweight = 0;
  double linetypeScale = 1.0;
  double thickness = 0.0;
  std::uint32_t plotStyleNameKind = kQvGiPlotStyleByName;
  QvDbStub* plotStyleNameId = nullptr;
  QvDbStub* material = nullptr;
  bool mapperPresent = false;
  QvGiMappingSettings mapper;
  QvDbStub* visualStyle = nullptr;
  std::uint32_t transparency = kQvGiOpaqueTransparency;
  std::uint32_t auxFlags27 = 0;
  bool auxSwitch28 = false;
  std::uint32_t auxMode29 = 0;
  bool auxSwitch30 = false;
};

// Colour words of the by-layer and by-block kinds: method 0xC0 or index 256 under 0xC3; method
// 0xC1 or index 0 under 0xC3.
bool qvGiColorIsByLayer(std::uint32_t color);
bool qvGiColorIsByBlock(std::uint32_t color);

// Any traits object a drawable is handed; it asks it for the interface it fills.
class QvGiDrawableTraits : public QvRxObject {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
};

class QvGiSubEntityTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual void setColorIndex(std::uint16_t index) = 0;
  virtual void setTrueColor(const std::uint32_t& color) = 0;
  virtual void setLayer(QvDbStub* layer) = 0;
  virtual void setLinetype(QvDbStub* linetype) = 0;
  virtual void setSelectionMarker(std::int32_t marker) = 0;
  virtual void setFillType(std::uint32_t fillType) = 0;
  virtual void setFillPlane(const QvGeVector3d*) {}
  virtual void setLineweight(std::int32_t lineweight) = 0;
  virtual void setLinetypeScale(double scale) = 0;
  virtual void setLinetypeScaleToFit(bool) {}
  virtual void setThickness(double thickness) = 0;
  virtual void setPlotStyleName(std::uint32_t kind, QvDbStub* id) = 0;
  virtual void setMaterial(QvDbStub* material) = 0;
  // Null clears the mapper.
  virtual void setMapper(const QvGiMappingSettings* mapper) = 0;
  virtual void setVisualStyle(QvDbStub*) {}
  virtual void setTransparency(const std::uint32_t&) {}
  virtual void setAuxFlags27(std::uint32_t) {}
  virtual void setAuxSwitch28(bool) {}
  virtual void setAuxMode29(std::uint32_t) {}
  virtual void setAuxSwitch30(bool) {}

  virtual std::uint16_t colorIndex() const = 0;
  virtual std::uint32_t trueColor() const = 0;
  virtual QvDbStub* layer() const = 0;
  virtual QvDbStub* linetype() const = 0;
  virtual std::uint32_t fillType() const = 0;
  virtual bool fillPlane(QvGeVector3d&) const { return false; }
  virtual std::int32_t lineweight() const = 0;
  virtual double linetypeScale() const = 0;
  virtual double thickness() const = 0;
  virtual std::uint32_t plotStyleNameKind() const = 0;
  virtual QvDbStub* plotStyleNameId() const = 0;
  virtual QvDbStub* material() const = 0;
  // The mapping record, or null without one.
  virtual const QvGiMappingSettings* mapper() const = 0;
  virtual QvDbStub* visualStyle() const { return nullptr; }
  virtual std::uint32_t transparency() const { return 0; }
  virtual std::uint32_t auxFlags27() const { return 0; }
  virtual bool auxSwitch28() const { return false; }
  virtual std::uint32_t auxMode29() const { return 0; }
  virtual bool auxSwitch30() const { return false; }
};

// Stores every setter's value in a traits record and answers it back; the colour index is the
// one of the stored colour word. The base of the plain world draw's traits.
class QvGiSubEntityTraitsRecord : public QvGiSubEntityTraits {
 public:
  void setColorIndex(std::uint16_t index) override;
  void setTrueColor(const std::uint32_t& color) override { data_.color = color; }
  void setLayer(QvDbStub* layer) override { data_.layer = layer; }
  void setLinetype(QvDbStub* linetype) override { data_.linetype = linetype; }
  void setSelectionMarker(std::int32_t) override {}
  void setFillType(std::uint32_t fillType) override { data_.fillType = fillType; }
  void setLineweight(std::int32_t lineweight) override { data_.lineweight = lineweight; }
  void setLinetypeScale(double scale) override { data_.linetypeScale = scale; }
  void setThickness(double thickness) override { data_.thickness = thickness; }
  void setPlotStyleName(std::uint32_t kind, QvDbStub* id) override;
  void setMaterial(QvDbStub* material) override { data_.material = material; }
  void setMapper(const QvGiMappingSettings* mapper) override;
  void setVisualStyle(QvDbStub* style) override { data_.visualStyle = style; }
  void setTransparency(const std::uint32_t& value) override { data_.transparency = value; }
  void setAuxFlags27(std::uint32_t value) override { data_.auxFlags27 = value; }
  void setAuxSwitch28(bool value) override { data_.auxSwitch28 = value; }
  void setAuxMode29(std::uint32_t value) override { data_.auxMode29 = value; }
  void setAuxSwitch30(bool value) override { data_.auxSwitch30 = value; }

  std::uint16_t colorIndex() const override;
  std::uint32_t trueColor() const override { return data_.color; }
  QvDbStub* layer() const override { return data_.layer; }
  QvDbStub* linetype() const override { return data_.linetype; }
  std::uint32_t fillType() const override { return data_.fillType; }
  std::int32_t lineweight() const override { return data_.lineweight; }
  double linetypeScale() const override { return data_.linetypeScale; }
  double thickness() const override { return data_.thickness; }
  std::uint32_t plotStyleNameKind() const override { return data_.plotStyleNameKind; }
  QvDbStub* plotStyleNameId() const override { return data_.plotStyleNameId; }
  QvDbStub* material() const override { return data_.material; }
  const QvGiMappingSettings* mapper() const override;
  QvDbStub* visualStyle() const override { return data_.visualStyle; }
  std::uint32_t transparency() const override { return data_.transparency; }
  std::uint32_t auxFlags27() const override { return data_.auxFlags27; }
  bool auxSwitch28() const override { return data_.auxSwitch28; }
  std::uint32_t auxMode29() const override { return data_.auxMode29; }
  bool auxSwitch30() const override { return data_.auxSwitch30; }

  const QvGiSubEntityTraitsData& traitsData() const { return data_; }
  QvGiSubEntityTraitsData& traitsData() { return data_; }

 private:
  QvGiSubEntityTraitsData data_;
};
