// The handle an object record carries, taken straight from the first 16 bytes of its data,
// where the record holds more than those and nothing in them bounds the read: the type (a bit
// short; from 2010 on the type code), from 2000 to 2007 the data part's bit size above 128, from
// 2010 on a data part above 128 bits, then a handle code field of at most eight bytes that ends
// inside the 16 bytes. Reading such a head through the record's streams (type, beginObject,
// handle) gives the same handle; any other head gets no answer, and the streams read it.
#pragma once

#include <cstdint>
#include <optional>

// The bytes of a head taken here.
inline constexpr std::uint32_t kQvDwgHeadHandleBytes = 16;

// head holds kQvDwgHeadHandleBytes bytes; dataBits is the data part's size of a 2010 record, as
// the record's stream is given it.
std::optional<std::uint64_t> qvDwgHeadHandle(const std::uint8_t* head, int version, std::uint32_t dataBits);
