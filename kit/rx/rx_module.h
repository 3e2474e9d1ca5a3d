// A module of the kit: a unit of classes and services that the dynamic linker starts and stops.
// Class registration only needs to hold modules alive; the linker adds their operations.
#pragma once

#include "kit/rx/rx_object.h"

class QvRxModule : public QvRxObject {};
