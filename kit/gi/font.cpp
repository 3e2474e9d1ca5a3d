#include "kit/gi/font.h"

QV_RX_DEFINE_MEMBERS(QvFont, QvRxObject, nullptr)
