// The gradient of a hatch saved in a version without gradients travels in the round-trip
// xrecord of the hatch's extension dictionary, as one or two binary chunks of little-endian
// bytes: the angle, shift, one-colour flag, tint, two colour records and the name in the
// drawing's code page. Reading the drawing again turns the chunks back into the gradient.
#pragma once

#include "kit/db/core/object/binary_data.h"
#include "kit/rx/code_page.h"
#include "kit/rx/shared_array.h"

class QvDbHatchImpl;
class QvResBuf;

// The chunks of impl's gradient: one, or two when the name does not fit beside the rest.
// Fewer than two gradient colours or values: code 42 (invalid index).
QvArray<QvBinaryData> qvGradientRoundTripChunks(const QvDbHatchImpl& impl, QvCodePageId codePage);

// Reads the gradient from the xrecord's items (102 marker, 1004 chunk, and for the split form
// a second marker and chunk) into impl, which becomes a gradient fill. False, impl unchanged,
// when a chunk is missing or a length it holds disagrees with its bytes.
bool qvReadGradientRoundTrip(const QvResBuf* items, QvCodePageId codePage, QvDbHatchImpl& impl);
