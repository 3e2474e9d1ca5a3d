#include "kit/rx/protocol_reactors.h"

namespace {

QvRxObject* createFactory() {
  return QvRxObjectImpl<QvRxProtocolReactorManagerFactory>::createObject().detach();
}

}  // namespace

QV_RX_DEFINE_MEMBERS(QvRxProtocolReactorManagerFactory, QvRxObject, createFactory)
