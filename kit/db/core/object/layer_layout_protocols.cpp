#include "kit/db/core/object/layer_layout_protocols.h"

QV_RX_DEFINE_MEMBERS(QvDbBaseLayerPE, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvDbBaseLayoutPE, QvRxObject, nullptr)
