// The tables from record and subtype words to the classes that read them. Later parts of
// the library add their words; a word no table knows is skipped by the parser.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/solids/sat/sat_entity.h"

using SatRecordFactory = std::unique_ptr<acis_Entity> (*)();
// Makes the subtype of a word and reads its data (the rest up to "}" is skipped after it).
using SatSubtypeFactory = std::unique_ptr<acis_Subtype> (*)(satParser& parser);

// Adds (or replaces) the class of a record word.
void registerSatRecord(const std::string& word, SatRecordFactory factory);
// A new, unread record of the word's class: the registered words first, then any other word
// ending in "attrib" as an ignored attribute; null for an unknown word.
std::unique_ptr<acis_Entity> makeSatRecord(std::string_view word);

// Adds (or replaces) the class of a subtype word.
void registerSatSubtype(const std::string& word, SatSubtypeFactory factory);
// The subtype of the word read from the parser, or null for a word without a class.
std::unique_ptr<acis_Subtype> makeSatSubtype(std::string_view word, satParser& parser);
