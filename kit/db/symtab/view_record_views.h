// The view protocol of named view and viewport records, attached to their classes while the
// database module runs.
#pragma once

void qvAttachViewRecordViews();
void qvDetachViewRecordViews();
