// What the style objects share of the round-trip xrecord of older files.
#pragma once

class QvDbObject;

// Erases object's emptied round-trip xrecord and lets an empty extension dictionary go.
void qvDropRoundTripXrecord(QvDbObject* object);
