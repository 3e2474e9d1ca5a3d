// The extensions that hand a layer's or a drawing's linetypes and text styles out as plain
// descriptions, attached to the layer record and database classes while the database module
// runs.
#pragma once

void qvAttachLinetypeExport();
void qvDetachLinetypeExport();
