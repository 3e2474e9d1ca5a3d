#include "kit/gi/world_draw_impl.h"

QvRxObject* QvGiWorldDrawImpl::queryProtocol(const QvRxClass* cls) const {
  if (QvRxObject* answer = QvGiWorldDraw::queryProtocol(cls)) return answer;
  if (QvRxObject* answer = QvGiWorldGeometry::queryProtocol(cls)) return answer;
  return QvGiSubEntityTraitsRecord::queryProtocol(cls);
}

void QvGiWorldDrawImpl::setContext(QvGiContext* context) {
  context_ = context != nullptr ? context : qvGiDummyContext();
}
