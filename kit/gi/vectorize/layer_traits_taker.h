// The layer traits taker: what a layer draws into when the vectorizer loads it. It records the
// values the layer sets, through its layer traits or (per-viewport overrides) its sub-entity
// traits, and swallows any geometry. The queries of its draw contexts answer what its owner,
// the vectorizer it serves, answers.
#pragma once

#include "kit/gi/layer_traits.h"
#include "kit/gi/world_draw.h"

class QvGiBaseVectorizer;

class QvGiLayerTraitsTaker : public QvGiLayerTraits,
                             public QvGiWorldDraw,
                             public QvGiViewportDraw,
                             public QvGiSubEntityTraits {
 public:
  explicit QvGiLayerTraitsTaker(QvGiBaseVectorizer& owner);
  ~QvGiLayerTraitsTaker() override;
  QvGiLayerTraitsTaker(const QvGiLayerTraitsTaker&) = delete;
  QvGiLayerTraitsTaker& operator=(const QvGiLayerTraitsTaker&) = delete;

  QvGiLayerTraitsData& data() { return data_; }
  const QvGiLayerTraitsData& data() const { return data_; }
  void reset() { data_ = QvGiLayerTraitsData(); }

  // The layer traits, then the world draw, the viewport draw and the sub-entity traits.
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  QvRxClass* runtimeClass() const override { return QvGiLayerTraits::staticClass(); }
  void addReference() override {}
  void releaseReference() override {}
  long referenceCount() const override { return 1; }

  // Both traits interfaces record into the same fields.
  std::uint32_t color() const override { return data_.color; }
  std::int32_t lineweight() const override { return data_.lineweight; }
  QvDbStub* linetype() const override { return data_.linetype; }
  std::uint32_t plotStyleNameKind() const override { return data_.plotStyleNameKind; }
  QvDbStub* plotStyleNameId() const override { return data_.plotStyleNameId; }
  QvDbStub* material() const override { return data_.material; }
  std::uint32_t transparency() const override { return data_.transparency; }
  void setColor(const std::uint32_t& color) override { data_.color = color; }
  void setLineweight(std::int32_t lineweight) override { data_.lineweight = lineweight; }
  void setLinetype(QvDbStub* linetype) override { data_.linetype = linetype; }
  void setPlotStyleName(std::uint32_t kind, QvDbStub* id) override;
  void setMaterial(QvDbStub* material) override { data_.material = material; }
  void setTransparency(const std::uint32_t& value) override { data_.transparency = value; }

  // Sub-entity traits: the colour is recorded; the values a layer does not give are ignored
  // when set and answered from the owner's traits.
  void setColorIndex(std::uint16_t index) override;
  void setTrueColor(const std::uint32_t& color) override { data_.color = color; }
  void setLayer(QvDbStub*) override {}
  void setSelectionMarker(std::int32_t) override {}
  void setFillType(std::uint32_t) override {}
  void setLinetypeScale(double) override {}
  void setThickness(double) override {}
  void setMapper(const QvGiMappingSettings*) override {}
  std::uint16_t colorIndex() const override;
  std::uint32_t trueColor() const override { return data_.color; }
  QvDbStub* layer() const override;
  std::uint32_t fillType() const override;
  double linetypeScale() const override;
  double thickness() const override;
  const QvGiMappingSettings* mapper() const override;

  // Draw contexts: the owner's answers, this taker's traits and geometry.
  std::uint32_t regenerationKind() const override;
  bool isDrawAborted() const override;
  QvGiSubEntityTraits& subEntityTraits() override { return *this; }
  QvGiGeometry& primitiveSink() override;
  double deviation(std::uint32_t kind, const QvGePoint3d& point) const override;
  std::int32_t isolinesCount() const override;
  QvGiContext* context() const override;
  QvGiWorldGeometry& geometry() override;
  QvGiViewport& viewport() const override;
  QvGiViewportGeometry& viewportGeometry() override;

 private:
  class Geometry;

  QvGiBaseVectorizer& owner_;
  QvGiLayerTraitsData data_;
  Geometry* geometry_;
};
