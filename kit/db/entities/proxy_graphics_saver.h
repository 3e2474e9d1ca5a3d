// The recorder behind QvDbEntityImpl::saveProxyGraphics: the proxy library's, which the
// database module puts in place at its start and takes away at its stop.
#pragma once

#include <cstdint>

#include "kit/rx/shared_array.h"

class QvDbEntity;

// What the entity draws as a proxy graphics stream for a file of version.
using QvProxyGraphicsRecorder = QvArray<std::uint8_t> (*)(const QvDbEntity& entity, std::int32_t version);
QvProxyGraphicsRecorder& qvProxyGraphicsRecorder();
