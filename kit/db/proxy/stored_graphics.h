// Drawing an entity from the graphics it keeps: the stored stream replayed into the world draw,
// or, for display, what the host's PROXYSHOW asks (0 nothing, 1 the graphics, 2 a wire box
// with the class name). Explode, recording and extents always see the full graphics.
#pragma once

#include "kit/rx/wide_string.h"

class QvDbEntity;
class QvGiWorldDraw;
class QvGrRecordTaker;

// False when the framing of the stored stream fails: what was drawn before stays drawn and
// the caller decides what else to draw (or to report). The taker (a recording into draw) may
// take records of the stream as they lie.
bool qvDrawStoredGraphics(const QvDbEntity& entity, QvGiWorldDraw& draw, QvGrRecordTaker* taker = nullptr);

// The entity's extents as a wire box (one rectangle at the lower z, and a second with four
// joining edges when the box has depth) and the name at its lower corner; nothing when the
// entity has no extents.
void qvDrawExtentsBox(const QvDbEntity& entity, QvGiWorldDraw& draw, const QvString& name);
// The class name such a box carries: a proxy's is that of the class it stands for.
QvString qvDrawnClassName(const QvDbEntity& entity);

class QvDbEntityWithGrDataPE;
// The one stored-graphics extension the database module attaches to the classes drawn from
// their stored graphics: it draws them by qvDrawStoredGraphics.
QvDbEntityWithGrDataPE& qvStoredGraphicsExtension();
