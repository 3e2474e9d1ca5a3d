// The copy the page expanders make of literal runs and matches, and the object loader of a
// record's bytes out of its pages: most are a few bytes long, so runs of up to 32 bytes are
// moved by two fixed-size copies that may overlap each other, and longer ones 32 (or 128) bytes
// a step, instead of a call to memcpy; where the output has room past a match, it moves in
// whole 16-byte steps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>

#include "common/processor/processor_features.h"

// One 32-byte move.
__attribute__((target("avx2"))) inline void qvDwgMove32(std::uint8_t* out, const std::uint8_t* in) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)));
}

// qvDwgCopyLong in 32-byte moves, four a step while more than 128 bytes are left (the
// records of large xrecords, copied out of their pages), then the rest as before: two, one,
// and the last 32 bytes.
__attribute__((target("avx2"))) inline void qvDwgCopyLongWide(std::uint8_t* out, const std::uint8_t* in,
                                                              std::size_t count) {
  std::size_t i = 0;
  for (; i + 128 < count; i += 128) {
    qvDwgMove32(out + i, in + i);
    qvDwgMove32(out + i + 32, in + i + 32);
    qvDwgMove32(out + i + 64, in + i + 64);
    qvDwgMove32(out + i + 96, in + i + 96);
  }
  if (i + 64 < count) {
    qvDwgMove32(out + i, in + i);
    qvDwgMove32(out + i + 32, in + i + 32);
    i += 64;
  }
  if (i + 32 < count) qvDwgMove32(out + i, in + i);
  qvDwgMove32(out + count - 32, in + count - 32);
}
#endif

// Copies count bytes (more than 32) from in to out, 32 bytes a step and the last 32 bytes
// once more (128 a step where the processor has 32-byte moves): long runs of a page (stored
// data that does not compress) stay on vector moves rather than the string move memcpy turns
// to for large counts.
inline void qvDwgCopyLong(std::uint8_t* out, const std::uint8_t* in, std::size_t count) {
#if defined(__x86_64__)
  if (Processor().avx2) return qvDwgCopyLongWide(out, in, count);
#endif
  for (std::size_t i = 0; i + 32 < count; i += 32) __builtin_memcpy(out + i, in + i, 32);
  __builtin_memcpy(out + count - 32, in + count - 32, 32);
}

// Copies count bytes from in to out; the two ranges must not overlap.
inline void qvDwgCopyShort(std::uint8_t* out, const std::uint8_t* in, std::size_t count) {
  if (count >= 16 && count <= 32) {
    __builtin_memcpy(out, in, 16);
    __builtin_memcpy(out + count - 16, in + count - 16, 16);
  } else if (count >= 8 && count < 16) {
    __builtin_memcpy(out, in, 8);
    __builtin_memcpy(out + count - 8, in + count - 8, 8);
  } else if (count >= 4 && count < 8) {
    __builtin_memcpy(out, in, 4);
    __builtin_memcpy(out + count - 4, in + count - 4, 4);
  } else if (count < 4) {
    if (count > 0) out[0] = in[0];
    if (count > 1) out[1] = in[1];
    if (count > 2) out[2] = in[2];
  } else {
    qvDwgCopyLong(out, in, count);
  }
}

// Copies count bytes (4 to 16) from in to out, the ranges apart, by four 4-byte moves whose
// starts lie at most 4 bytes apart (some of them on the same bytes): the same moves for every
// count, so the count's spread costs no branch.
inline void qvDwgCopyFourToSixteen(std::uint8_t* out, const std::uint8_t* in, std::size_t count) {
  const std::size_t step = (count - 2) / 3, last = count - 4;
  std::uint32_t a = 0, b = 0, c = 0, d = 0;
  __builtin_memcpy(&a, in, 4);
  __builtin_memcpy(&b, in + step, 4);
  __builtin_memcpy(&c, in + last - step, 4);
  __builtin_memcpy(&d, in + last, 4);
  __builtin_memcpy(out, &a, 4);
  __builtin_memcpy(out + step, &b, 4);
  __builtin_memcpy(out + last - step, &c, 4);
  __builtin_memcpy(out + last, &d, 4);
}

// Copies count bytes from in to out as qvDwgCopyShort does, the ranges apart, shorter counts
// tested first: most matches are 3 to 16 bytes long, and those of 4 to 16 take the four-move
// copy.
inline void qvDwgCopyApart(std::uint8_t* out, const std::uint8_t* in, std::size_t count) {
  if (count > 16) return qvDwgCopyShort(out, in, count);
  if (count >= 4) return qvDwgCopyFourToSixteen(out, in, count);
  if (count >= 2) {
    __builtin_memcpy(out, in, 2);
    __builtin_memcpy(out + count - 2, in + count - 2, 2);
  } else if (count == 1) {
    out[0] = in[0];
  }
}

// Copies a match: length bytes from distance (at least 1) bytes back in the output. Where the
// match reaches into what it writes it repeats its first distance bytes: one byte repeated
// fills; a shorter repeat than eight bytes writes its first multiple of eight or more a byte a
// step, and from there every eight bytes are those that multiple back, eight bytes a step (16
// where the repeat is 16 bytes or longer); the
// last eight once more where the length is no multiple of eight and the bytes the multiple
// back from them are the match's own (else the rest a byte a step).
inline void qvDwgCopyMatch(std::uint8_t* out, std::size_t distance, std::size_t length) {
  const std::uint8_t* from = out - distance;
  if (distance >= length) return qvDwgCopyApart(out, from, length);
  if (distance == 1) {
    std::memset(out, *from, length);
    return;
  }
  std::size_t period = distance;
  std::size_t i = 0;
  if (period < 8) {
    period = distance * ((8 + distance - 1) / distance);
    const std::size_t head = period < length ? period : length;
    for (; i < head; ++i) out[i] = from[i];
  }
  if (period >= 16)
    for (; i + 16 <= length; i += 16) __builtin_memcpy(out + i, out + i - period, 16);
  for (; i + 8 <= length; i += 8) __builtin_memcpy(out + i, out + i - period, 8);
  if (i < length && length >= period + 8) {
    __builtin_memcpy(out + length - 8, out + length - 8 - period, 8);
    return;
  }
  for (; i < length; ++i) out[i] = out[i - period];
}

// One 16-byte step of the copies that may write past what they copy, read whole before it is
// written.
inline void qvDwgMove16(std::uint8_t* out, const std::uint8_t* in) {
  std::uint8_t step[16];
  __builtin_memcpy(step, in, 16);
  __builtin_memcpy(out, step, 16);
}

#if defined(__x86_64__)
// The byte shuffles of a repeat of distance bytes (2 to 15): start takes the 16 bytes from the
// repeat's start (the bytes past the repeat's own unread) to its bytes over and over (byte k:
// byte k mod distance); step takes 16 bytes of the repeat to the 16 that follow them (byte k:
// byte (k + 16) mod distance).
struct QvDwgRepeatShuffles {
  alignas(16) std::uint8_t start[16];
  alignas(16) std::uint8_t step[16];
};

constexpr std::array<QvDwgRepeatShuffles, 16> qvDwgRepeatShuffleTable() {
  std::array<QvDwgRepeatShuffles, 16> table{};
  for (std::size_t distance = 2; distance < 16; ++distance)
    for (std::size_t k = 0; k < 16; ++k) {
      table[distance].start[k] = std::uint8_t(k % distance);
      table[distance].step[k] = std::uint8_t((k + 16) % distance);
    }
  return table;
}

inline constexpr std::array<QvDwgRepeatShuffles, 16> kQvDwgRepeatShuffles = qvDwgRepeatShuffleTable();

// Copies a match that reaches into what it writes from distance (2 to 15) bytes back, as
// qvDwgCopyMatch does, where room (the output's bytes from out on, length or more) is 16 or
// more: 16 bytes a step from one lane that holds the repeat and is shuffled on to the next 16
// bytes, so that no step reads what the step before wrote, while a whole step fits the room;
// the last bytes past those a byte at a time. Reads 16 bytes from distance back; writes inside
// the room, up to 15 bytes past the match.
__attribute__((target("ssse3"))) inline void qvDwgRepeatShort(std::uint8_t* out, std::size_t distance,
                                                              std::size_t length, std::size_t room) {
  auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  const QvDwgRepeatShuffles& shuffles = kQvDwgRepeatShuffles[distance];
  __m128i lane = _mm_shuffle_epi8(load(out - distance), load(shuffles.start));
  const __m128i step = load(shuffles.step);
  const std::size_t steps = length < room - 15 ? length : room - 15;
  std::size_t i = 0;
  for (; i < steps; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), lane);
    lane = _mm_shuffle_epi8(lane, step);
  }
  for (; i < length; ++i) out[i] = out[i - distance];
}
#endif

// Copies a match as qvDwgCopyMatch does, room being the output's bytes from out on (length or
// more): a distance of 2 to 15 that the match reaches past repeats one shuffled lane
// (qvDwgRepeatShort) where the room is 16 bytes or more and the processor has byte shuffles.
inline void qvDwgCopyMatchNear(std::uint8_t* out, std::size_t distance, std::size_t length, std::size_t room) {
#if defined(__x86_64__)
  if (distance > 1 && distance < 16 && distance < length && room >= 16 && Processor().ssse3)
    return qvDwgRepeatShort(out, distance, length, room);
#else
  (void)room;
#endif
  qvDwgCopyMatch(out, distance, length);
}

// Copies a match as qvDwgCopyMatch does, room being the output's bytes from out on (length or
// more). Where the room leaves 32 bytes past the match and distance is 16 or more: 16 bytes a
// step from the match's start, two steps at least, each reading only bytes before its own (all
// written by then); else qvDwgCopyMatchNear. Up to 31 bytes past the match, all inside the
// room, may be written over.
[[gnu::always_inline]] inline void qvDwgCopyMatchInRoom(std::uint8_t* out, std::size_t distance, std::size_t length, std::size_t room) {
  if (distance < 16 || room - length < 32) return qvDwgCopyMatchNear(out, distance, length, room);
  const std::uint8_t* from = out - distance;
  qvDwgMove16(out, from);
  qvDwgMove16(out + 16, from + 16);
  for (std::size_t i = 32; i < length; i += 16) qvDwgMove16(out + i, from + i);
}
