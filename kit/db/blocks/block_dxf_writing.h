// The block records' answers to the DXF writer (kit/db/core/filers/dxf_block_writing.h),
// attached to the block table record class while the database module runs.
#pragma once

void qvAttachDxfBlockWriting();
void qvDetachDxfBlockWriting();
