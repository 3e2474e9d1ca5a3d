/*
 * Registers the entity that closes an owned sequence, refuses to let it be erased while allowing
 * an unerase, and reports that it has no extents once read access holds.
 */
#include "kit/db/entities/sequence_end.h"

#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS(QvDbSequenceEnd, QvDbEntity, QvDbSequenceEnd::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbSequenceEnd, QvDbSequenceEndImpl)

QvResultCode QvDbSequenceEnd::checkErase(bool erasing) const { return erasing ? eQvCannotBeErased : eQvOk; }

QvResultCode QvDbSequenceEnd::computeExtents(QvGeExtents3d&) const {
  requireReadAccess();
  return eQvInvalidExtents;
}
