// What a host's font services use of the toolkit: the font request the renderer hands to
// the TrueType procedure, the font file kinds and search paths, the wildcard match of file
// names and the code pages text is converted with.
#pragma once

#include "toolkit/core/codepage.h"
#include "toolkit/core/font.h"
#include "toolkit/core/font_file.h"
#include "common/paths/path_match.h"
