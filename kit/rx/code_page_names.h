// Code pages by the names drawing files give them ($DWGCODEPAGE holds "ansi_1252" and the like).
#pragma once

#include "kit/rx/code_page.h"
#include "kit/rx/wide_string.h"

// The name of ids 0 to 45 ("undefined" … "ansi_1258", "cnt"); code 5 for any other id.
QvString qvCodePageName(QvCodePageId id);
// The id whose name equals the name lower-cased, searched from 45 down; 0 when none does.
QvCodePageId qvCodePageFromName(const QvString& name);
