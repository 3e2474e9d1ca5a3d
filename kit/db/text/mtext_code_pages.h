// MText contents and texts of older files, whose strings are narrow: every format code is kept
// in the drawing's code page, and every run of text in the code page its font implies (an
// East-Asian big font, or a font code with a character set). A character a code page cannot
// hold is written as "\U+XXXX", never dropped or replaced.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/ansi_string.h"
#include "kit/rx/code_page.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;

// Whether the contents are printable ASCII and line ends with no character that opens a code,
// an escape, a group or a special character ("\\", "{", "}", "%", "^"): such contents hold no
// code, tab or character another code page writes otherwise.
bool qvIsPlainMTextContents(const QvString& contents);

// The contents as the narrow string of the drawing's code page, runs of text encoded for the
// big font named (empty: none) or the character set of their font code.
QvAnsiString qvMTextToAnsi(const QvString& contents, QvCodePageId databaseCodePage,
                           const QvString& bigFontFileName);
// qvMTextToAnsi worked out run by run whatever the contents (qvMTextToAnsi takes contents of
// plain characters and no big font in one piece, as their runs give them).
QvAnsiString qvMTextRunsToAnsi(const QvString& contents, QvCodePageId databaseCodePage,
                               const QvString& bigFontFileName);
// A text read from an older file (decoded in the drawing's code page) decoded again, segment by
// segment, in the code pages its font codes or the big font imply.
QvString qvTextFromAnsi(const QvString& text, QvCodePageId databaseCodePage,
                        const QvString& bigFontFileName);

// The same for the database's code page and the big font of the text style (the first text
// style of the database when the id does not open as one).
QvAnsiString qvMTextToAnsiByFont(const QvString& contents, QvDbDatabase* database,
                                 QvDbObjectId textStyleId);
QvString qvTextFromAnsiByFont(const QvString& text, QvDbDatabase* database,
                              QvDbObjectId textStyleId);
