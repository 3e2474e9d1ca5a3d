// The dimension style's texts (DIMPOST, DIMAPOST) in files before 2007, which hold narrow
// strings: written in the code page of the big font of the style's text style (DIMTXSTY; the
// drawing's code page without one), characters that code page lacks as escapes, and read back
// through the same code page.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/code_page.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;

// The text as an older file holds it, kept narrow in the drawing's code page.
QvString qvDimStyleTextForOldFile(const QvString& text, QvDbDatabase* database, QvDbObjectId textStyleId);
// The same for a text drawn with a big font of the code page bigFont (0: the drawing's).
QvString qvTextForOldFileInCodePage(const QvString& text, QvDbDatabase* database, QvCodePageId bigFont);
// A text read from an older file (decoded in the drawing's code page) decoded again in the code
// page of the style's big font; unchanged when that is the drawing's or the text has escapes.
QvString qvDimStyleTextFromOldFile(const QvString& text, QvDbDatabase* database, QvDbObjectId textStyleId);
