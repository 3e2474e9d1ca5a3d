// The views of a drawing's current layout set up on a graphics device: model space through
// one view per "*Active" viewport record, a paper layout through its sheet view and one view
// per paper-space viewport (as many as MAXACTVP allows). The device must draw for a drawing
// context of the database (QvGiContextForDbDatabase).
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gs/db/layout_helper.h"
#include "kit/rx/rx_dictionary.h"

class QvGiContext;

// TILEMODE 1: model space; else the current paper-space block's layout; with no paper-space
// block the result is null. single (and a context that plots): one model view over the whole
// device, lineweights thin.
QvGsLayoutHelperPtr qvSetupActiveLayoutViews(QvGsBaseVectorizeDevice* device, QvGiContext* context,
                                             bool single = false);
QvGsLayoutHelperPtr qvSetupModelLayoutViews(QvGsBaseVectorizeDevice* device, QvGiContext* context,
                                            bool single = false);
// A layout without an overall viewport gets one, appended to its block.
QvGsLayoutHelperPtr qvSetupPaperLayoutViews(QvGsBaseVectorizeDevice* device, QvDbObjectId layout,
                                            QvGiContext* context);

// The 24 device widths of the lineweight indexes at display scale (each in one byte).
void qvLineweightPixelTable(std::vector<std::uint8_t>& table, double scale);

// The objects the optional application module "TL_Ave" gives for the database; null without
// the module or when it gives none; code 63 when the module loaded is of another class.
QvSmartPtr<QvRxIterator> qvAveObjectsIterator(QvDbDatabase* database);
// An iterator over a copy of objects, at the first.
QvSmartPtr<QvRxIterator> qvNewArrayIterator(const std::vector<QvRxObjectPtr>& objects);
