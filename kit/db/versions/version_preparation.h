// Preparing a database for the file version it is about to be written as: the conversion for
// saving (every symbol table and the named-object dictionary prepared for the version) and the
// classes the version's classes section lists. A database in memory always has the newest
// data model; this is the one entry that brings it into an older version's form.
#pragma once

class QvDbDatabase;

// Prepares database for version (restore false: for a save as fileType, 0 DWG, 1 DXF, 2
// binary DXF) or restores it after a DXF or R12 load (restore true, not built yet: code 3).
// A named-object dictionary that is not a dictionary gives 63.
void qvPrepareDatabaseForVersion(QvDbDatabase* database, int version, int fileType, bool restore);

// The conversion for saving: the nine symbol tables, the named-object dictionary and then
// every other live object prepared for the version (each object once per save); the steps
// that wait for later parts of the kit (viewport table update, round trips, summary
// information) do nothing. The entities a file up to R2000 keeps without their transparency
// are told once, with their count, through the host services' warnText, and so are the header
// variables the version has no place for and no round-trip record keeps, with their names.
void qvConvertDatabaseForSave(QvDbDatabase* database, int fileType, int version);

// Registers the classes the classes section of version lists (none up to R12).
void qvRegisterVersionClasses(QvDbDatabase* database, int version);

// Clears the once-per-save mark of every stub, which a load and the preparation leave: before
// the preparation, and after the file is written or the save failed (a DXF save also between
// the preparation and the write, as its writer notes references with the same marks).
void qvClearSaveMarks(QvDbDatabase* database);
