// kitresave's work: a drawing read by the kit and written again as a DWG, never leaving a
// partial output behind.
#pragma once

#include <string>
#include <vector>

#include "kit/db/core/filers/filer.h"

class QvKitHostSession;

// The file type an output is written as: text DXF (1) for a name ending in ".dxf" in any case,
// binary DXF (2) for such a name when binary is asked for, else DWG (0).
int qvResaveFileType(const std::string& output, bool binary);

// Reads and audits input with the started session, then writes it as a file of fileType
// (qvResaveFileType) and version in place of output (QvKitHostSession::writeReplacing: a hidden
// temporary made only once the drawing is read, renamed over output once complete). Returns an
// empty text on success, else one line naming the file at fault and the reason ("in.dwg: ...";
// the output's name when it cannot take the drawing; the refusal pathOutputIsInputText gives
// when output is input itself, also through a link); then output is as it was before and no
// temporary file is left.
// The audit's findings go to findings when given, one line each ("OBJECT: VALUE (RULE):
// REPAIR"). With recomputeDimensions every dimension's block is rebuilt before the write. With
// recover the input is read as a damaged drawing (QvKitHostSession::recover): the reader's
// findings come before the audit's. version is the version written: R2000 unless R12 is asked
// for.
std::string qvResaveDrawing(QvKitHostSession& session, const std::string& input, const std::string& output,
                            std::vector<std::string>* findings = nullptr, int fileType = 0,
                            bool recomputeDimensions = false, bool recover = false,
                            int version = kQvDwgVersionR2000);
