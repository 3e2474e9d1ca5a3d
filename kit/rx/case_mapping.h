// Simple case mapping of single UTF-16 units from a table generated at build time (no locale
// is consulted at run time). Units without a mapping map to themselves.
#pragma once

char16_t qvUpperCaseUnit(char16_t unit);
char16_t qvLowerCaseUnit(char16_t unit);

// Ordinal comparison of the simple upper-case mappings of two texts of given lengths: negative,
// 0 or positive. Equal results mean equal without case; the order is not a word-sort order.
int qvCompareIgnoringCase(const char16_t* a, int aLength, const char16_t* b, int bLength);
