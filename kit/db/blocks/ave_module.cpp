/*
 * Defines QvAveModule's class membership and its default hook, which appends nothing.
 */
#include "kit/db/blocks/ave_module.h"

QV_RX_DEFINE_MEMBERS(QvAveModule, QvRxModule, nullptr)

void QvAveModule::objectsOfDatabase(QvDbDatabase*, std::vector<QvRxObjectPtr>&) {}
