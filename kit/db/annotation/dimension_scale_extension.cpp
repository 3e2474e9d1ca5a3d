// The dimension classes' way to their per-scale data for the block recompute (kit/db/dims):
// the values of a QvDbDimensionObjectContextData read into a QvDimScaleData and stored back.
#include "kit/db/annotation/dimension_scale_extension.h"

#include <cmath>

#include "kit/db/annotation/dimension_context_data.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/dims/dimension_scale_data.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/static_rx_object.h"

namespace {

// A scale this close to 0 builds nothing sensible (its block would be drawn at 1 / factor).
constexpr double kSmallestScale = 1e-10;

// Index i here is index i of QvDimScaleData::points, so entry 0 is point11 and entry 2 is point13.
// Both read and write go through this table; reordering it would swap points in both directions.
QvGePoint3d QvDbDimensionKindObjectContextDataImpl::*const kPoints[] = {
    &QvDbDimensionKindObjectContextDataImpl::point11, &QvDbDimensionKindObjectContextDataImpl::point12,
    &QvDbDimensionKindObjectContextDataImpl::point13};

class DimensionScaleDataPE : public QvDbDimensionScaleDataPE {
 public:
  // Returns false and leaves data alone when the object is not dimension scale data. The factor is
  // checked before the first field is filled, so a raise also leaves data as it was: 0.5 passes,
  // while 0, 1e-10 and NaN raise.
  bool read(const QvDbObject* object, QvDimScaleData& data) const override {
    const auto* scale = dataOf(object);
    if (scale == nullptr) return false;
    double factor = 0.0;
    if (scale->getScaleFactor(factor) != eQvOk || !std::isfinite(factor) || std::abs(factor) <= kSmallestScale)
      qvRaise(eQvInvalidInput);
    const QvDbDimensionObjectContextDataImpl& impl = *scale->dimensionDataImpl();
    data.defaultEntry = impl.isDefault;
    data.scaleFactor = factor;
    data.overrides = impl.overrides;
    data.dimtofl = impl.dimtofl;
    data.dimsoxd = impl.dimsoxd;
    data.dimtix = impl.dimtix;
    data.dimatfit = impl.dimatfit;
    data.dimtmove = impl.dimtmove;
    data.defaultTextPosition = impl.defaultTextPosition;
    data.textPosition = impl.textPosition;
    data.textRotation = impl.textRotation;
    data.flipArrow1 = impl.flag297;
    data.flipArrow2 = impl.flag296;
    // All three points are copied whatever pointCount says, whereas write stores just the first
    // pointCount of them. For data that is not of a dimension kind, data.points keeps what the
    // caller had in it.
    if (const auto* kind = kindOf(object))
      for (int i = 0; i < 3; ++i) data.points[i] = kind->kindDataImpl()->*kPoints[i];
    data.blockId = impl.blockId;
    data.heldBlock = impl.heldObject;
    return true;
  }

  // Stores back the text placement, the kind's points and the block with its held object. The fit
  // variables, override bits, text rotation and arrow flags that read hands out are not stored, so
  // changes to them in data are lost here. Unlike read, an object of another class raises.
  void write(QvDbObject* object, const QvDimScaleData& data) const override {
    auto* scale = const_cast<QvDbDimensionObjectContextData*>(dataOf(object));
    if (scale == nullptr) qvRaise(eQvNotThatKindOfClass);
    QvDbDimensionObjectContextDataImpl& impl = *scale->dimensionDataImpl();
    impl.defaultTextPosition = data.defaultTextPosition;
    impl.textPosition = data.textPosition;
    if (const auto* kind = kindOf(object))
      for (int i = 0; i < kind->kindDataImpl()->pointCount; ++i) kind->kindDataImpl()->*kPoints[i] = data.points[i];
    impl.blockId = data.blockId;
    impl.heldObject = data.heldBlock;
  }

 private:
  static const QvDbDimensionObjectContextData* dataOf(const QvDbObject* object) {
    if (!qvIsKindOf(object, QvDbDimensionObjectContextData::staticClass())) return nullptr;
    return static_cast<const QvDbDimensionObjectContextData*>(object);
  }
  // The kinds' shared base is not registered as a class of its own, so a C++ cast has to find it.
  // The result is null for plain dimension data, and the callers then skip the points.
  static const QvDbDimensionKindObjectContextData* kindOf(const QvDbObject* object) {
    return dynamic_cast<const QvDbDimensionKindObjectContextData*>(object);
  }
};

QvStaticRxObject<DimensionScaleDataPE>& scaleDataPE() { return qvStaticRxObject<DimensionScaleDataPE>(); }

}  // namespace

// The extension hangs on the dimension class although read and write are given the scale data
// object. Both classes must be registered before this runs, otherwise it raises.
void qvAttachDimensionScaleExtension() {
  const QvRxClass* protocol = QvDbDimensionScaleDataPE::staticClass();
  QvRxClass* dimension = QvDbDimension::staticClass();
  if (protocol == nullptr || dimension == nullptr) qvRaise(eQvNotInitializedYet);
  dimension->attachProtocolExtension(protocol, &scaleDataPE());
}

// Does nothing when either class is missing, so unlike attaching it can run when the classes are
// not registered.
void qvDetachDimensionScaleExtension() {
  const QvRxClass* protocol = QvDbDimensionScaleDataPE::staticClass();
  if (QvRxClass* dimension = QvDbDimension::staticClass(); dimension != nullptr && protocol != nullptr)
    dimension->detachProtocolExtension(protocol);
}
