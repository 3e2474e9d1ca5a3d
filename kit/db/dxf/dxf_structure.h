// The group codes that shape a DXF file rather than carry a class's fields: how sections,
// records, header variables, subclass data and extended data begin, and the few groups the
// loader reads itself (handles, the R12 space mark, the flags that tell a record's class).
#pragma once

enum QvDxfStructure : int {
  kQvDxfRecordStart = 0,       // a record's name; SECTION, ENDSEC, EOF
  kQvDxfEntryName = 2,         // a section's, a table's or a block's name
  kQvDxfHandle = 5,
  kQvDxfVariable = 9,          // a header variable's name
  kQvDxfSpaceMark = 67,        // 1: the entity is in paper space
  kQvDxfFlags = 70,
  kQvDxfColumnCount = 71,      // a multiple insert's columns
  kQvDxfSubclassMarker = 100,
  kQvDxfControlString = 102,   // "{NAME" and "}" around an application's groups in a record
  kQvDxfFirstReference = 330,  // object references: 330 + 10 x the reference kind
  kQvDxfDimStyleHandle = 105,  // the handle of a dimension style record
  kQvDxfComment = 999,
  kQvDxfFirstExtendedData = 1000,
  kQvDxfExtendedData = 1001,   // an application's extended data begins
};
