// The extents of what model space draws, measured by drawing each entity into the extents
// calculator with the database's drawing context; and the extension through which the
// viewport records reach that measure (attached to their class while the database module runs).
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/ge/extents3d.h"

class QvDbDatabase;
class QvDbViewport;

// False, box untouched, when model space draws nothing. An entity whose drawing fails is left
// out of the box.
bool qvMeasureModelSpace(QvDbDatabase& database, QvGeExtents3d& box);
// The same for the block record blockId names (false when it does not open as one).
bool qvMeasureBlock(QvDbDatabase& database, QvDbObjectId blockId, QvGeExtents3d& box);

// viewport (open for write) centred on model space and just large enough to show it, keeping
// its shape; as it was when model space draws nothing.
void qvZoomViewportToDrawing(QvDbViewport& viewport);

void qvAttachDrawingExtents();
void qvDetachDrawingExtents();
