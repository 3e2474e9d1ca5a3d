// The groups of variables the registration enters, each into the dictionary given.
#pragma once

#include "kit/rx/rx_dictionary.h"

// The 78 dimension variables, DIMADEC with its own setter.
void qvEnterDimensionSysVars(QvRxDictionary& dictionary);
// The general header variables of header_sysvars.def and CANNOSCALE.
void qvEnterHeaderSysVars(QvRxDictionary& dictionary);
// The host services' variables (host_variables.def), then TDCREATE, TDUPDATE, UNDOMARKS,
// USERS1 to USERS5 and BINDTYPE.
void qvEnterHostSysVars(QvRxDictionary& dictionary);
// The variables the database computes (their LENSLENGTH replaces the header variable's).
void qvEnterComputedSysVars(QvRxDictionary& dictionary);
