// The DXF groups of a colour: its index group, and the true-colour and colour-name groups that
// stand at fixed distances from it. A colour filed under another index group (a row's own)
// shifts all three by the same offset.
#pragma once

// The three groups of a colour filed under the usual index group.
enum QvDxfColorGroups : int {
  kQvDxfColorIndex = 62,
  kQvDxfTrueColor = 420,  // red, green and blue in the low 24 bits
  kQvDxfColorNames = 430,  // the book and the colour name, "BOOK$NAME"
};

// The offset QvCmColor::readDxf and writeDxf take for a colour whose index group is indexGroup.
int qvColorGroupOffset(int indexGroup);
// True when code is one of the groups of a colour whose index group is indexGroup.
bool qvIsColorGroup(int indexGroup, int code);
