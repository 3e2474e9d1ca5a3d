// The extension through which drawing reaches a leader's or a tolerance frame's per-scale data
// (kit/db/dims/leader_frame_scale_data.h), attached to both classes with the other annotation
// extensions and taken off with them.
#pragma once

void qvAttachLeaderFrameScaleExtension();
void qvDetachLeaderFrameScaleExtension();
