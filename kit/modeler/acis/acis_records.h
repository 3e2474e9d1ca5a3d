// Reading and writing one record or one subtype, and the registry that makes an entity from
// its type name.
#pragma once

#include <string>
#include <string_view>

#include "kit/modeler/acis/acis_entity.h"

namespace ACIS {

struct AttribRow;

// Makes a new entity in the file: of a class of its own, or an attribute of a row.
struct EntityFactory {
  Entity* (*make)(File& file) = nullptr;
  const AttribRow* row = nullptr;  // set: the attribute of this row
  Entity* operator()(File& file) const;
};

// The factory registered under the whole lower-case type name, or null.
const EntityFactory* findEntityFactory(std::string_view typeName);
// The factory of the nearest registered base: leading components are dropped up to each "-"
// until the rest is registered; prefix gets what was dropped (without its last "-"), or the
// whole name when nothing is registered (null answer).
const EntityFactory* findBaseEntityFactory(std::string_view typeName, std::string& prefix);

enum class RecordRead { kEntity, kEndOfData, kHistoryBegins };
RecordRead readEntityRecord(File& file, StreamIn& in, Entity*& entity);
void writeEntityRecord(Entity& entity, StreamOut& out);

// A subtype field: a new object, or with "ref" the one already read under that number (null
// when there is none).
SubtypeObject* readSubtype(File& file, StreamIn& in);
// The same for a field a record cannot be written without: a "ref" to no subtype fails the
// read with code 6.
SubtypeObject* requiredSubtype(File& file, StreamIn& in);
void writeSubtype(SubtypeObject& subtype, StreamOut& out);

}  // namespace ACIS
