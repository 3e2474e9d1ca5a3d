#include "kit/db/blocks/ave_module.h"

QV_RX_DEFINE_MEMBERS(QvAveModule, QvRxModule, nullptr)
