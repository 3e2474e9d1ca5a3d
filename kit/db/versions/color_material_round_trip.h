// The colour and material dictionaries through files up to R2000: a save records their
// handles in the round-trip dictionary "ACDBHEADERROUNDTRIPXREC" ("COLORDICT",
// "MATERIALDICT", one hard pointer each); a load puts an empty dictionary back under a recorded
// handle whose entry the named-object dictionary lacks, then erases the round-trip dictionary
// unless it still holds header entries of an R13 or R14 file.
#pragma once

#include "kit/db/symtab/xrecord.h"

class QvDbDatabase;
class QvDbDictionary;

// The round-trip dictionary's name in the named-object dictionary.
inline constexpr char16_t kQvHeaderRoundTripName[] = u"ACDBHEADERROUNDTRIPXREC";

// A new xrecord for a round-trip record; null while another class stands in for the
// xrecord's name.
QvDbXrecordPtr qvNewRoundTripXrecord();

// named is the named-object dictionary, open. A round-trip entry of another class is left
// alone.
void qvSaveColorMaterialRoundTrip(QvDbDatabase& database, QvDbDictionary& named);
// 68 when a record holds no handle (the round-trip dictionary then stays).
void qvLoadColorMaterialRoundTrip(QvDbDatabase& database, QvDbDictionary& named);
