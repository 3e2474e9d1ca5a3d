// The DWG order of a row list: its rows by their places in the DWG order, rows sharing a place
// in list order. One routine for the lists of every record type.
#pragma once

#include <cstddef>

// The order of the count rows of an array (row i at firstRow + i * stride bytes, its place the
// int at firstPlace + i * stride bytes): the rows' addresses, then a null. Each call makes one,
// kept for the program's life (never freed, so that the lists need no exit step), under a lock;
// null rows with count 0.
const void* const* qvMakeDwgOrder(const void* firstRow, const int* firstPlace, std::size_t stride, std::size_t count);
