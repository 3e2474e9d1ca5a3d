// The layout extension of code outside the database, attached to the layout class while the
// database module runs.
#pragma once

void qvAttachLayoutProtocol();
void qvDetachLayoutProtocol();
