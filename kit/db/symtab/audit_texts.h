// Message-table rows the table, record and dictionary audits print (kit/rx/messages.def).
#pragma once

#include "kit/rx/result_codes.h"

inline constexpr QvResultCode kQvAuditLayerZeroMissingText = 457;  // "Layer 0 missing"
inline constexpr QvResultCode kQvAuditLayerZeroIndexText = 458;    // "... invalid index %d"
inline constexpr QvResultCode kQvAuditRegAppMissingText = 462;   // "RegApp ACAD missing"
inline constexpr QvResultCode kQvAuditRegAppIndexText = 463;     // "... invalid index %d"
inline constexpr QvResultCode kQvAuditNotText = 485;             // "Not %d"
inline constexpr QvResultCode kQvAuditNotInRangeText = 490;      // "Not %d..%d"
inline constexpr QvResultCode kQvAuditInvalidText = 495;         // "Invalid"
inline constexpr QvResultCode kQvAuditSetToText = 501;           // "Set to %d"
inline constexpr QvResultCode kQvAuditCreatedText = 513;         // "Created"
inline constexpr QvResultCode kQvAuditRemovedText = 514;         // "Removed"
inline constexpr QvResultCode kQvAuditMergeStyleText = 543;      // "... (merge) flag (%d)"
inline constexpr QvResultCode kQvAuditEntryObjectText = 675;     // "Entry object %ls"
