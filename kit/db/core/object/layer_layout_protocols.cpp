/*
 * Defines the runtime class members of the layer, layout and database extension interfaces, all
 * directly under QvRxObject with nullptr as creator.
 */
#include "kit/db/core/object/layer_layout_protocols.h"

#include "kit/db/core/object/base_database_protocol.h"

QV_RX_DEFINE_MEMBERS(QvDbBaseLayerPE, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbBaseLayoutPE, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbBaseLayerHoopsPE, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbBaseDatabaseHoopsPE, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbBaseDatabasePE, QvRxObject, nullptr)
