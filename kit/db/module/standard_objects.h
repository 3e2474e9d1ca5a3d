// The standard objects a drawing must hold, checked after a file is read.
#pragma once

class QvAuditInfo;
class QvDbDatabase;

// Caches the linetypes "ByBlock", "ByLayer" and "Continuous", the standard text and dimension
// styles ("ISO-25" for a metric drawing), and checks the viewport "*Active", the named-object
// dictionary, "ACAD_GROUP", "ACAD_MLINESTYLE" with its "Standard" style and the application
// table with "ACAD". Each one missing is counted and reported to info (when given) and, when
// fixing (info's own flag, else fix), made; TEXTSTYLE, DIMTXSTY and DIMSTYLE then name the
// standard styles when they name nothing live. A complete drawing is left as it is; a table
// or dictionary of another class is passed over, one that does not open is reported to info
// and passed over.
void qvEnsureStandardObjects(QvDbDatabase& database, QvAuditInfo* info, bool fix);
