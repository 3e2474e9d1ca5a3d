// The annotation scale a drawing is made at. A paper-space viewport has a scale of its own: the
// last scale its scale record ("ASDK_XREC_ANNOTATION_SCALE_INFO") names that still exists; a
// drawing made for such a viewport shows annotative objects at that scale. Any other drawing
// (model space, a view that names no viewport) shows them at the drawing's current scale.
#pragma once

#include "kit/db/core/object/object_context_data.h"
#include "kit/db/core/object/object_context_manager.h"

class QvDbEntity;
class QvDbObject;
class QvDbViewport;
class QvGiCommonDraw;

// The viewport's own annotation scale, else the drawing's current one (asked for requester);
// null when the drawing has no annotation scales.
QvDbObjectContextPtr qvViewportAnnotationScale(const QvDbViewport& viewport, const QvDbObject* requester);

// The annotation scale draw is made at for requester: the scale of the paper-space viewport the
// draw's viewport names (qvViewportAnnotationScale), else the current scale of requester's
// drawing; null without a drawing or annotation scales. Every annotative drawer asks this.
QvDbObjectContextPtr qvDrawAnnotationScale(const QvGiCommonDraw& draw, const QvDbObject& requester);

// The entity's annotation-scale data for the scale draw is made at, else the default entry of
// its data; null when it keeps none.
QvDbObjectContextDataPtr qvDrawContextData(const QvGiCommonDraw& draw, const QvDbEntity& entity);
