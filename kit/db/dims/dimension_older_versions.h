// What a dimension does before it is saved in an older file version and after it was read from
// one. R13 and R14 files name the arrowhead blocks of an override list (codes 5, 6, 7) instead
// of referring to them, and know DIMUNIT (270) and DIMFIT (287) instead of DIMLUNIT, DIMFRAC,
// DIMATFIT and DIMTMOVE; R2000 and 2004 files carry the flipped arrows in extended data of
// their own ("ACAD_DSTYLE_DIMFLIPARROW_SYMBOL", "ACAD_DSTYLE_DIMFLIPARROW_WHICH_SYMBOL").
// Names and legacy values read from an older file stay in the list: an R2000 copy carries them
// as the file did, and no arrowhead block is made for a name while reading.
#pragma once

class QvDbDimension;

// The overrides and extended data a file of version can carry, made from the dimension's.
void qvPrepareDimensionForVersion(QvDbDimension& dimension, int version);
// The dimension's own overrides and flags again, from what a file of version carried; the
// older forms are removed.
void qvRestoreDimensionFromVersion(QvDbDimension& dimension, int version);

