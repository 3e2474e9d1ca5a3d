/*
 * Supplies the members that QV_RX_DECLARE_MEMBERS declares in the three reactor classes.
 */
#include "kit/db/core/object/object_reactor.h"

QV_RX_DEFINE_MEMBERS(QvDbObjectReactor, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbDatabaseReactor, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbTransactionReactor, QvRxObject, nullptr)
