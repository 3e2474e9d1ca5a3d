/*
 * Splits a layer's calls three ways: values it sets land in data_, queries about the drawing state
 * go to the owning vectorizer, and primitives reach a nested Geometry object that draws nothing.
 * That single object serves as world geometry, viewport geometry and primitive sink. The taker and
 * its Geometry both hold the owner by reference, so the owner must outlive them.
 */
#include "kit/gi/vectorize/layer_traits_taker.h"

#include "kit/gi/vectorize/base_vectorizer.h"
#include "kit/rx/color_word.h"

// Swallows every primitive a layer might draw; only the transforms answer, as the owner's.
class QvGiLayerTraitsTaker::Geometry : public QvGiWorldGeometry, public QvGiViewportGeometry {
 public:
  explicit Geometry(QvGiBaseVectorizer& owner) : owner_(owner) {}
  QvRxObject* queryProtocol(const QvRxClass* cls) const override {
    // World geometry is asked first; the viewport side answers only for classes the world side
    // does not know.
    if (QvRxObject* answer = QvGiWorldGeometry::queryProtocol(cls)) return answer;
    return QvGiViewportGeometry::queryProtocol(cls);
  }
  QvRxClass* runtimeClass() const override { return QvGiWorldGeometry::staticClass(); }
  // Reference counting is inert: the taker creates this object and deletes it in its destructor,
  // so a reference held elsewhere does not prolong its life.
  void addReference() override {}
  void releaseReference() override {}

  // A layer that asks for transforms while drawing gets the owner's current ones, even though its
  // primitives are dropped.
  QvGeTransform3d modelToWorldTransform() const override { return owner_.modelToWorldTransform(); }
  QvGeTransform3d worldToModelTransform() const override { return owner_.worldToModelTransform(); }
  QV_GI_GEOMETRY_DRAWS_NOTHING;
  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override {}
  void drawPolylineEye(std::int32_t, const QvGePoint3d*) override {}
  void drawPolygonEye(std::int32_t, const QvGePoint3d*) override {}
  void drawPolylineDc(std::int32_t, const QvGePoint3d*) override {}
  void drawPolygonDc(std::int32_t, const QvGePoint3d*) override {}
  void drawRasterImageDc(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,
                         const QvGiRasterImage*, const QvGePoint2d*, std::uint32_t, bool, double,
                         double, double) override {}
  void drawMetafileDc(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&,
                      const QvRxObject*, bool, bool) override {}

 private:
  QvGiBaseVectorizer& owner_;
};

QvGiLayerTraitsTaker::QvGiLayerTraitsTaker(QvGiBaseVectorizer& owner)
    : owner_(owner), geometry_(new Geometry(owner)) {}

// The deletion has to stand here, where Geometry is a complete type; the header only declares it.
QvGiLayerTraitsTaker::~QvGiLayerTraitsTaker() { delete geometry_; }

QvRxObject* QvGiLayerTraitsTaker::queryProtocol(const QvRxClass* cls) const {
  // The order decides which base answers when several recognise the same class: layer traits win,
  // and sub-entity traits come last.
  if (QvRxObject* answer = QvGiLayerTraits::queryProtocol(cls)) return answer;
  if (QvRxObject* answer = QvGiWorldDraw::queryProtocol(cls)) return answer;
  if (QvRxObject* answer = QvGiViewportDraw::queryProtocol(cls)) return answer;
  return QvGiSubEntityTraits::queryProtocol(cls);
}

void QvGiLayerTraitsTaker::setPlotStyleName(std::uint32_t kind, QvDbStub* id) {
  data_.plotStyleNameKind = kind;
  data_.plotStyleNameId = id;
}

void QvGiLayerTraitsTaker::setColorIndex(std::uint16_t index) {
  // The index is written into the same colour word that setColor and setTrueColor replace whole,
  // so the latest of these calls decides the colour.
  QvCmColorWord::setColorIndexOf(data_.color, index);
}

std::uint16_t QvGiLayerTraitsTaker::colorIndex() const {
  return std::uint16_t(QvCmColorWord::colorIndexOf(data_.color));
}

// The setters for this value and the four below do nothing, so reading one back gives the owner's
// value and not what the layer tried to set.
QvDbStub* QvGiLayerTraitsTaker::layer() const { return owner_.traitsData().layer; }
std::uint32_t QvGiLayerTraitsTaker::fillType() const { return owner_.traitsData().fillType; }
double QvGiLayerTraitsTaker::linetypeScale() const { return owner_.traitsData().linetypeScale; }
double QvGiLayerTraitsTaker::thickness() const { return owner_.traitsData().thickness; }
const QvGiMappingSettings* QvGiLayerTraitsTaker::mapper() const { return owner_.mapper(); }

std::uint32_t QvGiLayerTraitsTaker::regenerationKind() const { return owner_.regenerationKind(); }
bool QvGiLayerTraitsTaker::isDrawAborted() const { return owner_.isDrawAborted(); }
QvGiGeometry& QvGiLayerTraitsTaker::primitiveSink() {
  // The cast picks the world side of Geometry as the path to the QvGiGeometry base.
  return static_cast<QvGiWorldGeometry&>(*geometry_);
}
double QvGiLayerTraitsTaker::deviation(std::uint32_t kind, const QvGePoint3d& point) const {
  return owner_.deviation(kind, point);
}
std::int32_t QvGiLayerTraitsTaker::isolinesCount() const { return owner_.isolinesCount(); }
QvGiContext* QvGiLayerTraitsTaker::context() const { return owner_.context(); }
QvGiWorldGeometry& QvGiLayerTraitsTaker::geometry() { return *geometry_; }
QvGiViewport& QvGiLayerTraitsTaker::viewport() const { return owner_.viewport(); }
QvGiViewportGeometry& QvGiLayerTraitsTaker::viewportGeometry() { return *geometry_; }
