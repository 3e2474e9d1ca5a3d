// Value spellings kitdump shares between its sections, over common/dump_text: texts as the
// narrow bytes an R2000 file of the drawing's code page holds, references by record name.
#pragma once

#include <string>

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/code_page.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;

// The code page texts are written in: the drawing's, else the one a new drawing gets.
QvCodePageId qvDumpCodePage(const QvDbDatabase& database);

// A text as its narrow bytes in codePage, quoted as dumpText quotes it.
std::string qvDumpNarrowText(const QvString& text, QvCodePageId codePage);

// A reference to a table record: its quoted name; "#<handle>" when the id is no record that
// opens (a record of a class not built, an object of another kind); "" for the null id.
std::string qvDumpRecordReference(QvDbObjectId id, QvCodePageId codePage);
