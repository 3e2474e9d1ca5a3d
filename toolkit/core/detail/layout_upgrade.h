// The R2000 layout objects a drawing from a file older than R2000 is given when it is
// opened with upgrade: the plot-style-name dictionary with its "Normal" placeholder, the
// layout dictionary with the layouts "Model" and "Layout1", the plot-settings dictionary,
// the wipeout variables and the named-object dictionary entries that list them.
#pragma once

struct HctDrawing;

// For version indexes below 7 (R2000): applies the long layout names an "ACAD_LAYOUT"
// dictionary keeps (hctApplyLongLayoutNames); creates the default objects when the drawing
// has no named-object dictionary; then creates whichever of "ACAD_LAYOUT" (with a LAYOUT
// object per space block, each block linked to its layout), "ACAD_PLOTSETTINGS",
// "ACAD_PLOTSTYLENAME" (a dictionary with default whose entry "Normal" is a placeholder;
// every layer's plot style names it) and "ACAD_WIPEOUT_VARS" the named-object dictionary
// lacks, and appends them to it in that order. The layouts carry the header's limits,
// extents, insertion base, elevation and UCS of their space, and plot in millimetres.
// Each block a LAYOUT object of the layout dictionary names, and that names no layout yet,
// is linked to it (the layouts a newer program saved in the older file).
// 1 when done (or nothing to do); 0 when something could not be made: every object the
// step made is then taken out again and the drawing's handles, layers and blocks are as
// they were. lastError is left as it was found.
int hctUpgradeLayoutObjects(HctDrawing* drawing);
