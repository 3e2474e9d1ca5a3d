// A point in the renderer's integer device coordinates: the host's own point type, so that
// the point lists a draw hands over reach the PDF procedures without a copy.
#pragma once

#include "toolkit/session/drawing_host.h"

// Device coordinates as the renderer passes them (truncated toward zero).
using DevicePoint = HctHostPoint;
