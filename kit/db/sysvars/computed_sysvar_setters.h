// The setters of the computed variables that can be set. Each reads the current value through
// the variable's getter and does nothing when the new one equals it; otherwise the database
// reactors and the editor reactors hear the variable's name before and after the value is
// written where the getter reads it.
#pragma once

#include "kit/db/sysvars/sysvar_info.h"

// CTAB: an id (or handle) of an entry of the layout dictionary, made the current layout; an id
// the dictionary lacks is the variable's error before anything is told.
void qvSetCtab(QvDbDatabase* database, const QvResBuf* value);
// CPLOTSTYLE: "ByLayer" or "ByBlock" (any case), the plot style name dictionary's default or
// another name of it (an entry is made for a name it lacks); "ByColor" is 4 unless the drawing
// plots by colour, where any other name is 4.
void qvSetCurrentPlotStyle(QvDbDatabase* database, const QvResBuf* value);
// CVPORT: in a paper layout the viewport of that number becomes active (28 when none has it);
// in model space the "*Active" record at that place by handle, counted from 2 (5 below 2, 28
// past the last).
void qvSetCvport(QvDbDatabase* database, const QvResBuf* value);
// INSBASE, LIMCHECK, LIMMAX, LIMMIN: the paper-space variable while paper space is current.
void qvSetInsbase(QvDbDatabase* database, const QvResBuf* value);
void qvSetLimcheck(QvDbDatabase* database, const QvResBuf* value);
void qvSetLimmax(QvDbDatabase* database, const QvResBuf* value);
void qvSetLimmin(QvDbDatabase* database, const QvResBuf* value);
// IMAGEFRAME: 0 to 2 (145 otherwise), stored in the raster variables.
void qvSetImageFrameByName(QvDbDatabase* database, const QvResBuf* value);
// The drawing aids of the active viewport (qvActiveViewportObject), written through its
// viewport data (63 without): ELEVATION and SNAPANG reals compared exactly; GRIDMODE, SNAPMODE,
// SNAPSTYL, UCSFOLLOW and UCSVP flags; GRIDUNIT, SNAPBASE and SNAPUNIT points (X and Y, equal
// within the default tolerance); SNAPISOPAIR a number as it is; UCSICON 0 to 3 (bit 0 shows the
// icon, bit 1 puts it at the origin; the variable's range error otherwise).
void qvSetElevation(QvDbDatabase* database, const QvResBuf* value);
void qvSetGridMode(QvDbDatabase* database, const QvResBuf* value);
void qvSetGridUnit(QvDbDatabase* database, const QvResBuf* value);
void qvSetSnapAng(QvDbDatabase* database, const QvResBuf* value);
void qvSetSnapBase(QvDbDatabase* database, const QvResBuf* value);
void qvSetSnapIsoPair(QvDbDatabase* database, const QvResBuf* value);
void qvSetSnapMode(QvDbDatabase* database, const QvResBuf* value);
void qvSetSnapStyl(QvDbDatabase* database, const QvResBuf* value);
void qvSetSnapUnit(QvDbDatabase* database, const QvResBuf* value);
void qvSetUcsFollow(QvDbDatabase* database, const QvResBuf* value);
void qvSetUcsIcon(QvDbDatabase* database, const QvResBuf* value);
void qvSetUcsVp(QvDbDatabase* database, const QvResBuf* value);
