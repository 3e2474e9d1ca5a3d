// The modeler's two commands, run by a host through the command stack with a context that
// offers a dialogue with the user: "ModelerProperties" shows and changes the tessellation
// settings, "acisIn" reads a SAT or SAB file into new solids, bodies and regions of the
// drawing's current space.
#pragma once

#include "kit/rx/command_stack.h"

// Asks which setting to change until "Finish"; an answer left empty changes nothing and asks
// again, a cancelled request ends the command (QvEdCancel passes on). Without a dialogue,
// nothing.
void qvRunModelerProperties(QvEdCommandContext* context);
// Asks for a file name, found only through the drawing's host services (beside the drawing),
// and appends one entity per body of the file to the current space; a file that is not found
// or does not read gives the text "Acis in error." and no entity. 63 for a context of no
// drawing; nothing without a context or a dialogue.
void qvRunAcisIn(QvEdCommandContext* context);
