// The DXF object reader: the OBJECTS section of R13 and later DXF files, read one object
// per call into an HctObjectRecord (toolkit/core/object_records.h). Slot 27 seeks to the
// section, slot 0 names the kind of the next object, slots 1 (DICTIONARY), 8 (GROUP),
// 12 (MLINESTYLE) and 2 (every other object) read it. Every object operation takes the
// record in its first argument and an int16_t has-extended-data flag (may be null) in its
// second; groups of code 1000 and above anywhere in the object go into the reader state's
// extended-data buffer and set the flag. Each leaves the file at the group 0 that follows
// the object. Blobs made here belong to the caller (hctFreeObjectData frees them).
#pragma once

#include <cstdint>

struct HctDrawing;

// Object kinds slot 0 gives besides class numbers.
inline constexpr int32_t kHctDxfObjectKindEnd = 0;      // ENDSEC, EOF, SECTION, or an undeclared class
inline constexpr int32_t kHctDxfObjectKindClass = 34;   // a CLASS met in the OBJECTS section
inline constexpr int32_t kHctDxfObjectKindOther = 100;  // proxies, zombies and any other name
// Type of an ACAD_PROXY_OBJECT or ACAD_ZOMBIE_OBJECT whose class id is a decoded class.
inline constexpr uint16_t kHctDxfProxyObjectType = 100;

// Slot 27: seeks to the start of the OBJECTS section. 1; 0 when the opening pass has not run
// for the drawing or the file has no OBJECTS section.
int32_t hctDxfBeginObjects(HctDrawing* drawing, void*, void*, void*);

// Slot 0: the kind of the next object, read from the next group without moving the file:
// 32 DICTIONARY, 33 MLINESTYLE, 34 CLASS, 36 GROUP, the drawing's class number for the
// object classes the toolkit knows (0 when the drawing does not declare the class), 100 for
// proxies, zombies and any other name; 0 at ENDSEC, EOF or SECTION, at the end of the file,
// on a failed read, or when the opening pass has not run.
int32_t hctDxfNextObjectKind(HctDrawing* drawing, void*, void*, void*);

// Slot 1: a DICTIONARY (type 32): its entries (3 name, then the next group's handle) as
// 520-byte records in file order, 280 hard owner, 281 cloning. 1; 0 on a failed read or a
// memory shortage (the record's blobs are freed).
int32_t hctDxfNextDictionary(HctDrawing* drawing, void* record, void* hasXdata, void*);

// Slot 8: a GROUP (type 36): 300 description, 70 unnamed, 71 selectable, then every 340
// appended to the entity handles. 1; 0 as for slot 1.
int32_t hctDxfNextGroup(HctDrawing* drawing, void* record, void* hasXdata, void*);

// Slot 12: an MLINESTYLE (type 33): the style's groups up to the first 49, then for each
// line three groups taken by code (49 offset, 62 colour, 6 linetype: "BYLAYER" 0x7FFF,
// "BYBLOCK" 32766, else the linetype's index in the drawing's table, or the line before's)
// as 16-byte records. A style with fewer lines than its 71 count keeps the count of lines
// read. 1; 0 as for slot 1.
int32_t hctDxfNextMlineStyle(HctDrawing* drawing, void* record, void* hasXdata, void*);

// Slot 2: any other object, chosen by its name: the object classes the toolkit knows
// (XRECORD, DIMASSOC, IDBUFFER, DICTIONARYVAR, IMAGEDEF_REACTOR, IMAGEDEF, LAYER_INDEX,
// OBJECT_PTR, RASTERVARIABLES, SORTENTSTABLE, SPATIAL_FILTER, SPATIAL_INDEX,
// ACDBDICTIONARYWDFLT, ACDBPLACEHOLDER, PLOTSETTINGS, VBA_PROJECT, WIPEOUTVARIABLES,
// LAYOUT), ACAD_PROXY_OBJECT and ACAD_ZOMBIE_OBJECT (type 100, or their class id), and
// objects of any other declared class (type 499 with the class number and their groups in
// proxy data). 1; 0 for an object whose class the drawing does not declare (the object is
// skipped, the file left at the next group 0), on a failed read or a memory shortage.
int32_t hctDxfNextObject(HctDrawing* drawing, void* record, void* hasXdata, void*);
