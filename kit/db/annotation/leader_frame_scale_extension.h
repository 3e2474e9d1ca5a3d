// The extension through which a leader's or a tolerance frame's per-scale data, and a block
// reference's position at a scale, are read and changed (kit/db/dims/leader_frame_scale_data.h),
// attached to the three classes with the other annotation extensions and taken off with them.
#pragma once

void qvAttachLeaderFrameScaleExtension();
void qvDetachLeaderFrameScaleExtension();
