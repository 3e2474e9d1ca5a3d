// What a layer hands over when it is drawn into a layer traits object: the record
// QvGiLayerTraitsData and the interface QvGiLayerTraits a layer sets it through.
#pragma once

#include <cstdint>

#include "kit/gi/sub_entity_traits.h"

struct QvGiLayerTraitsData {
  // The layer's draw flags: kQvGiDrawBaseLayer, kQvGiDrawFrozen, kQvGiDrawOff, kQvGiDrawPlotted.
  std::uint32_t flags = 0x1000;
  std::int32_t lineweight = kQvGiLineweightDefault;
  std::uint32_t plotStyleNameKind = 3;
  std::uint32_t color = kQvGiForegroundColor;
  QvDbStub* linetype = nullptr;
  QvDbStub* plotStyleNameId = nullptr;
  QvDbStub* material = nullptr;
  std::uint32_t transparency = 0;
};

class QvGiLayerTraits : public QvGiDrawableTraits {
 public:
  static QvRxClass* staticClass();
  QvRxClass* runtimeClass() const override;
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;

  virtual std::uint32_t color() const = 0;
  virtual std::int32_t lineweight() const = 0;
  virtual QvDbStub* linetype() const = 0;
  virtual std::uint32_t plotStyleNameKind() const = 0;
  virtual QvDbStub* plotStyleNameId() const = 0;
  virtual QvDbStub* material() const = 0;
  virtual std::uint32_t transparency() const = 0;
  virtual void setColor(const std::uint32_t& color) = 0;
  virtual void setLineweight(std::int32_t lineweight) = 0;
  virtual void setLinetype(QvDbStub* linetype) = 0;
  virtual void setPlotStyleName(std::uint32_t kind, QvDbStub* id) = 0;
  virtual void setMaterial(QvDbStub* material) = 0;
  virtual void setTransparency(const std::uint32_t& transparency) = 0;
};
