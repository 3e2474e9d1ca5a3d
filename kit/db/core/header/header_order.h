// The header variables section of a DWG file, R13 to 2010: read into a database's record and
// written from it in the file's order (header_order.def). The DWG loaders and writers position
// the filer at the section's bits; copy and undo filers carry the same rows as the database's
// own record (QvDbDatabase::readDwgFields and writeDwgFields).
#pragma once

#include "kit/rx/result_codes.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvDbDwgFiler;

// Reads every row of the filer's version into the database's record without notice, undo or
// check, and returns 0. Up to R14 the DIMBLK, DIMBLK1 and DIMBLK2 block names arrive in
// dimblkNames (three texts) for the loader to resolve; later files carry ids. The handle seed
// is read, and the paper space block kept, only from a file filer (kind 0). Filer errors pass
// through; what was read before stays.
QvResultCode qvReadDwgHeaderVariables(QvDbDatabase* database, QvDbDwgFiler* filer,
                                      QvString dimblkNames[3]);
// Writes the rows of the filer's version. Id filers (kind 7) get the references only; the
// handle seed goes to file filers only. Code 21 without a named-objects dictionary.
void qvWriteDwgHeaderVariables(const QvDbDatabase* database, QvDbDwgFiler* filer);

// The reserved group around the header: nothing up to version 19; then four 16-bit values
// (-1 when written) and, from version 24, two 32-bit values (0) and a flag (false). Reading
// drops them and ignores a code 83 failure inside the group.
void qvReadDwgHeaderReserved(QvDbDwgFiler* filer);
void qvWriteDwgHeaderReserved(QvDbDwgFiler* filer);
