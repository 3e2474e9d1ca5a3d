// Protocol reactors: the factory the run time enters in its service dictionary under
// "ProtocolReactorManager". The managers, lists and iterators it hands out are not built yet.
#pragma once

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvRxProtocolReactorManagerFactory : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvRxProtocolReactorManagerFactory)
};
