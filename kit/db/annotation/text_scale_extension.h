// The extension through which drawing reaches a text's or an MText's per-scale data
// (kit/db/text/text_scale_data.h), attached to both text classes with the other annotation
// extensions and taken off with them.
#pragma once

void qvAttachTextScaleExtension();
void qvDetachTextScaleExtension();
