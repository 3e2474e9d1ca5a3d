// The scale list a drawing receives when its scale dictionary is first made.
#pragma once

class QvDbDatabase;

// Fills the scale dictionary ("ACAD_SCALELIST", made when missing) of database with the 33
// default scales ("1:1" ... "100:1", then the inch scales 1/128" = 1'-0" ... 1'-0" = 1'-0")
// under the keys "A0" ... "D2", and makes "1:1" the current annotation scale (CANNOSCALE). A
// list holding any entry is left as it is. 63 when "ACAD_SCALELIST" holds no dictionary.
void qvCreateDefaultScaleList(QvDbDatabase& database);
