// The records of an ACIS stream as plain tokens, read without the model's classes: each
// record's type name and every token after it. Comparing the tokens of the data a model was
// read from with those of the data it writes tells whether writing kept every record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/modeler/acis/acis_stream.h"

namespace ACIS {

struct TokenRecord {
  std::string name;
  ValueList items;
};

struct TokenModel {
  bool binary = false;
  std::int32_t version = 0;
  std::vector<TokenRecord> records;
};

// The records of a SAT or SAB stream up to its end marker (or its record count); throws
// ABException or the stream's QvError on damaged data.
TokenModel readTokenModel(QvStreamBuf& stream);

// -1 when both hold the same records: names equal without case, and tokens equal as texts or,
// where both are numbers, as the numbers they give (SAT "1.0" and SAB 1 alike; a SAB item is
// compared with the words of a SAT one). Else the index of the first record that differs (the
// shorter count when one has more records).
std::int64_t firstDifference(const TokenModel& a, const TokenModel& b);

}  // namespace ACIS
