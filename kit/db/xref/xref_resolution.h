// External references: the drawing a block record refers to is read into a database of its
// own, the records it needs (registered applications, plot style names, materials, layers and
// what they refer to) are copied into the host under the block's name ("BLOCK|name"), and
// every record of the external drawing that has a counterpart in the host is redirected to it,
// so that the external entities find their layers among the host's. The block keeps the
// external database and the id mapping until it is unloaded.
#pragma once

#include "kit/db/core/database/database_merges.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/rx/error.h"

class QvDbBlockTableRecord;
class QvDbDatabase;

// Resolves the external reference record: 0 when it is resolved or already was, 122 when the
// record is in no database, 57 when its file is not found (bit kXrefFileNotFound set, nothing
// else changed), or the code of the failure that stopped the reading or the merge (bit
// kXrefLoadFailed set, the host's transaction aborted so that the host is as before). The
// record is opened for write through its id. An undo takes the resolution back whole. The
// editor reactors hear the attach (once the drawing is read), the other attach (before the
// copies are translated) and its end or its abort.
QvResultCode qvResolveXref(QvDbBlockTableRecord* record);

// Unloads the external reference (122 without a database): unless the host's VISRETAIN is
// on its dependent layers, linetypes and text styles are erased; the drawing is taken off and
// the record is marked unloaded.
QvResultCode qvUnloadXref(QvDbBlockTableRecord* record);

// The steps of a merge, each over the mapping (origin: the external database, destination:
// the host). The tables, layer "0", "Defpoints", the standard linetypes and the named-object
// dictionary of the origin are paired with the host's (122 without an origin).
void qvPremapDatabaseRecords(QvDbIdMapping& mapping);
void qvMergeRegApps(QvDbIdMapping& mapping);
// The origin's plot style names are paired with the host's of the same name, made as place
// holders where the host lacks one.
void qvMapPlotStyleNames(QvDbIdMapping& mapping);
// A material the host has by name stands for the origin's; others are copied.
void qvMergeMaterials(QvDbIdMapping& mapping);
// A shape-file text style of the origin whose font file name (compared exactly) a host
// shape-file style has stands as that style; a dependent host style of block is marked
// resolved. Other styles are copied when something refers to them.
void qvMapShapeFileStyles(QvDbIdMapping& mapping, QvDbObjectId block);
// Every layer of the origin not itself dependent is copied, with what it refers to.
void qvMergeXrefLayers(QvDbIdMapping& mapping);
// Every external reference of the origin is paired with a block record of the host: the
// host's empty place-holder for an overlay or a reference to the host drawing itself, else
// the host's external reference of that name (made when missing; a plain block of the name
// refuses with 104). The record lists them as its nested references.
void qvMergeNestedXrefs(QvDbIdMapping& mapping, QvDbBlockTableRecord& record);
// The file of a nested external reference whose stored path is path: located beside the
// external drawing, else beside the host's. A path with folders and no drive found beside the
// external drawing is rewritten relative to the host drawing's folder ("..\\refs\\a.dwg"), so
// that the host's record of it finds the same file.
void qvLocateNestedXref(QvString& path, QvDbDatabase& external, QvDbDatabase& host, QvString& result);
// The pairs of the origin's tables and standard records are removed again (layer "0" and
// "Defpoints" stay paired).
void qvUnmapDatabaseTables(QvDbIdMapping& mapping);

// With VISRETAIN on, after a resolution: the host's layers depending on block that the
// drawing no longer has (not resolved) are erased, and so are such linetypes and text styles
// unless a kept layer shows the linetype.
void qvPurgeXrefDependentRecords(QvDbDatabase& host, QvDbObjectId block);

// Erases every record of the table (erased ones included) whose dependent block is block.
void qvEraseXrefDependentRecords(QvDbObjectId table, QvDbObjectId block);

// For editing the drawing of a resolved external reference record in place: its objects stand
// for themselves again (the redirection ends, the ids the drawing cached are looked up again)
// and the kept mapping is let go; 122 when the record holds no drawing. An undo in the host
// puts the mapping back.
QvResultCode qvReleaseXrefMapping(QvDbBlockTableRecord& record);

// Merges the drawing of a resolved external reference record into its host again, without
// reading its file: the host's dependent records get the drawing's edits and a new mapping
// redirects the drawing's records to them, answering null for the drawing's model space (122
// when the record is in no database or holds no drawing). A failure aborts the host's
// transaction and gives the record its mapping back, so both are as before; an undo in the
// host takes the merge back the same way. No reactor is told.
QvResultCode qvResolveIntoHost(QvDbBlockTableRecord& record);

// Merges the held drawing of an external reference record into its host again (as
// qvResolveIntoHost, in the caller's transaction) and records it: the merge record (3) first,
// the record's flag bit 1 (unloaded) cleared, the new mapping made the host's mapping in use
// and the marking recorded (11). 122 thrown when the record is in no database or holds no
// drawing.
void qvMergeSymbolTableRecords(QvDbBlockTableRecord& record);
// Takes a merge back and records it (4 first): unless the host's VISRETAIN is on the dependent
// layers, linetypes and text styles of the record are erased; the drawing's redirection ends
// (it stays held) and the record's flag bit 1 is set. 122 thrown outside a database.
void qvUnmergeSymbolTableRecords(QvDbBlockTableRecord& record);
// The hooks through which the database replays merge records.
QvDbMergeHooks qvXrefMergeHooks();
