// The layer extension of code outside the database, attached to the layer record class while
// the database module runs.
#pragma once

void qvAttachLayerProtocol();
void qvDetachLayerProtocol();
