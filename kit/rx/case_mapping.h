// Simple case mapping of single UTF-16 units: ASCII, Latin-1, Greek and Cyrillic letters.
// Units outside these blocks map to themselves.
#pragma once

char16_t qvUpperCaseUnit(char16_t unit);
char16_t qvLowerCaseUnit(char16_t unit);
