// The audit's search for blocks that insert themselves, directly or through other blocks.
#pragma once

class QvAuditInfo;
class QvDbDatabase;

// Walks the blocks depth first from the layouts' blocks, then from every block not reached,
// with its own stack (any depth of nesting). A block reference that inserts a block on the
// path being walked closes a cycle: it is reported ("Reference to block NAME is cyclic") and,
// when the audit fixes, erased. The block table's open error reaches the caller.
void qvAuditBlockReferenceCycles(QvDbDatabase& database, QvAuditInfo* info);
