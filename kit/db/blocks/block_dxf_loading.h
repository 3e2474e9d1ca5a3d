// The block records' answers to the DXF loader (kit/db/core/filers/dxf_block_loading.h),
// attached to the block table record class while the database module runs.
#pragma once

void qvAttachDxfBlockLoading();
void qvDetachDxfBlockLoading();
