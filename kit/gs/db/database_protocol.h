// The database's extension for the graphics side (how a host learns what to draw from a
// drawing), attached to the database class while the database module runs.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/gs/gs_rects.h"

class QvGsDevice;

class QvDbDatabase;

// Places the current layout's plot area on device (a layout helper) as a plotter would: the
// view that shows the layout gets the area's camera and the whole device, the device the paper
// in pixels of 72 per inch (mirrored for a plot turned by 180 or 270 degrees), and rect the
// printable area within the plotted box. Code 63 for a device that is no layout helper, 21
// when the area's view or viewport is missing.
void qvPlaceCurrentPlotArea(QvGsPixelRect& rect, QvGsDevice* device, QvDbDatabase& database);

void qvAttachDatabaseProtocol();
void qvDetachDatabaseProtocol();
