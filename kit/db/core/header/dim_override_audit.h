// The audit of an entity's dimension-variable override list ("DSTYLE" in its "ACAD" data).
#pragma once

class QvAuditInfo;
class QvDbObject;

// Each value whose kind its variable cannot take is one error ("Dimension overrides data with
// group code %d", set to the variable's default of the drawing's measurement when fixing); a
// list that breaks (a code item without its value, an item that is no value) is one error
// ("Dimension overrides", removed with the rest of the "ACAD" data when fixing). Pairs of other
// codes (arrow names 5-7, the older 270 and 287) are passed over.
void qvAuditDimOverrides(QvDbObject* entity, QvAuditInfo* info);
