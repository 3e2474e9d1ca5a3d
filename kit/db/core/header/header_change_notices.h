// The notices a header variable change sends, for a change made outside the variable's setter
// (the layout switch stores TILEMODE itself; a computed system variable has no member): the database reactors hear the change by name and
// through the variable's own member, the editor reactors of the event service by name. Each
// reactor is told only while it is still listed at its turn.
#pragma once

#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvDbDatabaseReactor;

// A member of the before<NAME> or after<NAME> family of the database reactor.
using QvHeaderNotice = void (QvDbDatabaseReactor::*)(const QvDbDatabase*);

// headerSysVarWillChange(database, name), then before (when given), then the editor reactors'
// will-change.
void qvTellHeaderWillChange(QvDbDatabase* database, const QvString& name, QvHeaderNotice before);
// headerSysVarChanged(database, name, true), then after (when given), then the editor
// reactors' changed.
void qvTellHeaderChanged(QvDbDatabase* database, const QvString& name, QvHeaderNotice after);
