// The view protocol of paper-space viewports, attached to their class while the database
// module runs.
#pragma once

void qvAttachViewportViews();
void qvDetachViewportViews();
