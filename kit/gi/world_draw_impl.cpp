#include "kit/gi/world_draw_impl.h"

#include "kit/rx/rx_class.h"

QvRxObject* QvGiWorldDrawImpl::queryProtocol(const QvRxClass* cls) const {
  // The traits, which every entity drawn asks for: no class of the world draw's or the world
  // geometry's is theirs, so while no extension may answer for them the walk ends at the
  // traits' own level, as here.
  if (cls != nullptr && cls == QvGiSubEntityTraits::staticClass() && !qvProtocolMayBeExtended(cls)) {
    auto* traits = const_cast<QvGiSubEntityTraits*>(static_cast<const QvGiSubEntityTraits*>(this));
    traits->addReference();
    return traits;
  }
  if (QvRxObject* answer = QvGiWorldDraw::queryProtocol(cls)) return answer;
  if (QvRxObject* answer = QvGiWorldGeometry::queryProtocol(cls)) return answer;
  return QvGiSubEntityTraitsRecord::queryProtocol(cls);
}

void QvGiWorldDrawImpl::setContext(QvGiContext* context) {
  context_ = context != nullptr ? context : qvGiDummyContext();
}
