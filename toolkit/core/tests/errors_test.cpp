/*
 * Holds the error table in place from two sides: the stored rows, where a row is an index into
 * hctErrorOpenings plus the rest of the message, and the results hctErrorText and hctErrorKind
 * give for a code. One test settles which codes have no text, two sample texts and storage, one
 * compares the text of each code with a written-out list, and the last samples kinds. The tests
 * share no state and need no started toolkit, so they run in any order. A changed message has to
 * be changed in the written-out list too, and in the samples if it appears there.
 */
#include "toolkit/core/errors.h"

#include <gtest/gtest.h>

#include <set>

// Walks the whole table once and looks at each code twice: through hctErrorText, for the text a
// caller sees, and through the raw row, for how that text is stored. The two views can differ,
// since a row may have an empty rest and still name an opening.
TEST(ErrorTable, EmptyTextsAreExactlyTheMemoryCodes) {
  // The codes without a text that stand alone; the two loops below add the unbroken runs. Giving
  // one of these codes a message means taking it out here and filling its entry in the frozen list
  // further down.
  std::set<int> expected = {1, 7, 11, 12, 15, 18, 57, 157, 284};
  // Both ends belong to the run: 214 to 225 gives 12 codes, while the neighbours 213 and 226 have
  // texts.
  for (int code = 214; code <= 225; ++code) expected.insert(code);
  // Again with both ends included, 233 to 276 gives 44 codes. With the 9 single codes and the 12
  // above, the set holds 65.
  for (int code = 233; code <= 276; ++code) expected.insert(code);
  // The codes are collected first and compared as one set after the loop, so a failure shows the
  // complete difference instead of stopping at the first code.
  std::set<int> empty;
  for (int code = 0; code < kHctErrorCodeCount; ++code) {
    if (hctErrorText(code).empty()) empty.insert(code);
    // Tests the stored rest of the message, not the joined text. A row with an empty rest but an
    // opening such as "Can't " would yield a non-empty text and so stay out of the set above; the
    // check on the opening below catches it.
    if (hctErrorMessages[code].text[0] == '\0') {
      // -1 is the index that stands for no opening. A row without a rest must have it, or callers
      // would get the opening words alone.
      EXPECT_EQ(hctErrorMessages[code].opening, -1) << code;
      // Callers get no words for these codes, so the kind is what tells them that memory ran out.
      // The rule is checked in one direction only: a code with a text is not tested here for being
      // or not being kMemory.
      EXPECT_EQ(hctErrorKind(code), HctErrorKind::kMemory) << code;
    }
  }
  // Equality of the sets works both ways: a text added to code 1 and a text lost from code 2 would
  // both fail here.
  EXPECT_EQ(empty, expected);
}

// Checks complete messages as a caller receives them, after opening and rest have been put
// together, and the answer for codes outside the table.
TEST(ErrorTable, SampledTexts) {
  struct Case {
    // Signed, so that a code below the table can be passed as well as one above it.
    int32_t code;
    const char* text;
  };
  // The last three rows cover the upper edge and both outsides. 309 is the last code of the table
  // and has the out-of-range message as its own text; 310 and -1 have no row and must give the
  // same words. The text alone therefore can't tell code 309 from an invalid code.
  const Case cases[] = {
      {0, "No error"},
      {3, "Can't open file"},
      {4, "Error reading header"},
      {9, "Error in xdata read malloc"},
      {38, "Attempt to allocate 0 bytes"},
      {45, "Error loading linetypes"},
      {59, "Can't resolve header layer"},
      {97, "Error deleting entity xdata"},
      {102, "Error freeing regapp"},
      {181, "Error allocating temporary header"},
      {182, "Unable to open init file"},
      {183, "Incorrect init file version"},
      {280, "Can't read dicitem blob"},
      {286, "R14 beta format files are not supported"},
      {293, "Error allocating shapefile"},
      {294, "Can't init shfile system"},
      {308, "Attempt to add block with duplicate name"},
      {309, "Error number out of range"},
      {310, "Error number out of range"},
      {-1, "Error number out of range"},
  };
  for (const Case& c : cases) EXPECT_EQ(hctErrorText(c.code), c.text) << c.code;
}

// Follows one message through its storage. Row 3 holds opening 6 and the rest "open file"; "Can't
// " followed by "open file" gives "Can't open file", the text sampled for code 3 above.
TEST(ErrorTable, OpeningsAreStoredOnce) {
  // The space at the end belongs to the opening, as the rest starts directly with its first word.
  // The index matters too: rows refer to openings by position, so putting a new one before this
  // entry shifts it and makes this check and the next one fail.
  EXPECT_STREQ(hctErrorOpenings[6], "Can't ");
  EXPECT_EQ(hctErrorMessages[3].opening, 6);
  EXPECT_STREQ(hctErrorMessages[3].text, "open file");
  // The counterpart: "Unable to open init file" has no shared opening, so its row has to carry the
  // message whole.
  EXPECT_EQ(hctErrorMessages[182].opening, -1);
}

// The texts as the table gave them before the codes were listed once; they must not change.
TEST(ErrorTable, TextsOfEveryCodeAreUnchanged) {
  // The position in the list is the code; the numbers at the ends of the rows are only comments. A
  // missing comma would join two neighbouring literals and shift all later texts by one. The list
  // has 310 entries, for codes 0 to 309. If kHctErrorCodeCount grows, entries must be added here,
  // because unfilled places hold null pointers, which the comparison below can't take as texts.
  const char* const frozen[kHctErrorCodeCount] = {
    "No error",  // 0
    "",  // 1
    "General failure",  // 2
    "Can't open file",  // 3
    "Error reading header",  // 4
    "Can't determine file type",  // 5
    "Can't init file system",  // 6
    "",  // 7
    "Unsupported file version",  // 8
    "Error in xdata read malloc",  // 9
    "Error in xdata write malloc",  // 10
    "",  // 11
    "",  // 12
    "Can't set write buffer",  // 13
    "Can't create dxf temp data list",  // 14
    "",  // 15
    "Character not in font",  // 16
    "Font not in table",  // 17
    "",  // 18
    "Can't open xref temp file",  // 19
    "Can't open external reference",  // 20
    "Unsupported file write version",  // 21
    "Unsupported DXF version",  // 22
    "No BMP present in this file",  // 23
    "Can't open BMP output file",  // 24
    "No WMF present in this file",  // 25
    "Can't open WMF output file",  // 26
    "Disk full",  // 27
    "Not enough memory to draw leader",  // 28
    "Not enough memory to draw spline",  // 29
    "Unexpected end of file",  // 30
    "Error in DXF header",  // 31
    "Error in DXF entity",  // 32
    "Error in DXF table",  // 33
    "Error in DXF block",  // 34
    "Error in DXF object",  // 35
    "Too many VM page frames",  // 36
    "Too many VM pages",  // 37
    "Attempt to allocate 0 bytes",  // 38
    "Bad vmmalloc magic number",  // 39
    "Attempt to free a null VM pointer",  // 40
    "Attempt to free a free VM pointer",  // 41
    "Attempt to free a non-malloced VM pointer",  // 42
    "Not enough memory to start VM",  // 43
    "VM file write failed",  // 44
    "Error loading linetypes",  // 45
    "Error loading layers",  // 46
    "Error loading classes",  // 47
    "Error loading vports",  // 48
    "Error loading ucses",  // 49
    "Error loading regapps",  // 50
    "Error loading views",  // 51
    "Error loading shape files",  // 52
    "Error loading dimstyles",  // 53
    "Error loading block headers",  // 54
    "Error loading entities",  // 55
    "Error loading objects",  // 56
    "",  // 57
    "Error writing header",  // 58
    "Can't resolve header layer",  // 59
    "Can't resolve header linetype",  // 60
    "Can't resolve header dimstyle",  // 61
    "Can't resolve header ucs",  // 62
    "Can't resolve header pspace ucs",  // 63
    "Can't resolve header text style",  // 64
    "Can't resolve header dim text style",  // 65
    "Can't resolve layer",  // 66
    "Can't resolve linetype",  // 67
    "Can't resolve text style/shape file",  // 68
    "Can't resolve dimension style",  // 69
    "Error resolving viewport entities",  // 70
    "Can't resolve extended data application index",  // 71
    "Can't resolve extended entity layer index",  // 72
    "Can't find block for entity read",  // 73
    "No entities found for block",  // 74
    "Can't resolve block header",  // 75
    "No linetypes in list",  // 76
    "Linetype not found",  // 77
    "No registered apps in list",  // 78
    "Regapp not found",  // 79
    "No shapefiles in list",  // 80
    "Shapefile not found",  // 81
    "No dimstyles in list",  // 82
    "Dimstyle not found",  // 83
    "No views in list",  // 84
    "View not found",  // 85
    "No viewports in list",  // 86
    "Viewport not found",  // 87
    "No ucss in list",  // 88
    "Ucs not found",  // 89
    "No layers in list",  // 90
    "Layer not found",  // 91
    "No blockheaders in list",  // 92
    "Block header not found",  // 93
    "Error removing purged items",  // 94
    "Dropped shape entity from file",  // 95
    "Can't read header block",  // 96
    "Error deleting entity xdata",  // 97
    "Error deleting entity longdata",  // 98
    "Error deleting entity",  // 99
    "Error deleting regapp xdata",  // 100
    "Error deleting regapp",  // 101
    "Error freeing regapp",  // 102
    "Error deleting layer xdata",  // 103
    "Error deleting layer",  // 104
    "Error freeing layer",  // 105
    "Error deleting linetype xdata",  // 106
    "Error deleting linetype",  // 107
    "Error freeing linetype",  // 108
    "Error deleting shapefile xdata",  // 109
    "Error deleting shapefile",  // 110
    "Error freeing shapefile",  // 111
    "Error deleting view xdata",  // 112
    "Error deleting view",  // 113
    "Error freeing view",  // 114
    "Error deleting vport xdata",  // 115
    "Error deleting vport",  // 116
    "Error freeing vport",  // 117
    "Error deleting dimstyle xdata",  // 118
    "Error deleting dimstyle",  // 119
    "Error freeing dimstyle",  // 120
    "Error deleting ucs xdata",  // 121
    "Error deleting ucs",  // 122
    "Error freeing ucs",  // 123
    "Error deleting blockheader xdata",  // 124
    "Error deleting blockheader preview",  // 125
    "Error deleting blockheader",  // 126
    "Error freeing blockheader",  // 127
    "Can't resolve header mlstyle",  // 128
    "Error loading entity list",  // 129
    "Error loading block entities",  // 130
    "Error resolving header",  // 131
    "Can't get current mlstyle",  // 132
    "Can't add default objects",  // 133
    "Can't malloc for raster file write",  // 134
    "Error in raster data",  // 135
    "Unable to allocate VM memory",  // 136
    "Maximum VM memory blocks exceeded",  // 137
    "Attempt to read from non-existent VM block",  // 138
    "File has no BMP",  // 139
    "File has no WMF",  // 140
    "File already has BMP",  // 141
    "File already has WMF",  // 142
    "Error loading BMP",  // 143
    "Error loading WMF",  // 144
    "Error on block entity read",  // 145
    "Error flushing object to VM",  // 146
    "Error on layer read start",  // 147
    "Error reading layer",  // 148
    "Couldn't find vpentheader handle",  // 149
    "Error closing file",  // 150
    "Attempt to delete from null list",  // 151
    "Entity not found in list",  // 152
    "Duplicate handle in file",  // 153
    "Incomplete ACIS entry (no image)",  // 154
    "Unexpected end of file in DXF",  // 155
    "Invalid DXF version",  // 156
    "",  // 157
    "Error writing dictionary object",  // 158
    "Error deleting proxy data",  // 159
    "Error deleting proxy obj IDs",  // 160
    "Error writing proxy object",  // 161
    "Attempt to read from null blob",  // 162
    "Attempt to write to null blob",  // 163
    "No objects in list",  // 164
    "Unknown Xrecord type read",  // 165
    "Attempt to write unknown Xrecord type",  // 166
    "Cannot process large proxy entity",  // 167
    "Did not find object to delete",  // 168
    "Error freeing object",  // 169
    "Error deleting object",  // 170
    "Can't find leader dimstyle",  // 171
    "Attempt to add duplicate handle",  // 172
    "Btree error",  // 173
    "Can't find tolerance dimstyle",  // 174
    "Error deleting during replace",  // 175
    "No classes in list",  // 176
    "Error deleting class xdata",  // 177
    "Error deleting class",  // 178
    "Error freeing class",  // 179
    "Did not find class to delete",  // 180
    "Error allocating temporary header",  // 181
    "Unable to open init file",  // 182
    "Incorrect init file version",  // 183
    "Header size invalid",  // 184
    "Error in header",  // 185
    "Bad DWG info",  // 186
    "Entity invalid",  // 187
    "Block header invalid",  // 188
    "Layer invalid",  // 189
    "Shape file invalid",  // 190
    "Linetype invalid",  // 191
    "View invalid",  // 192
    "UCS invalid",  // 193
    "Viewport invalid",  // 194
    "Registered application invalid",  // 195
    "Dimstyle invalid",  // 196
    "Viewport entity header invalid",  // 197
    "Block entity invalid",  // 198
    "Bad entity",  // 199
    "Bad second header",  // 200
    "Bad object",  // 201
    "Bad class definition",  // 202
    "Object map write error",  // 203
    "No pspace vport (id 1) found",  // 204
    "Can't replace objects of different types",  // 205
    "Error allocating parent buffer",  // 206
    "Error allocating codepage buffer",  // 207
    "Error allocating zombie buffer",  // 208
    "Error allocating btree buffer",  // 209
    "Error allocating blob buffer",  // 210
    "Error allocating objhandle buffer",  // 211
    "Error allocating bestentry buffer",  // 212
    "Error allocating vp pointer",  // 213
    "",  // 214
    "",  // 215
    "",  // 216
    "",  // 217
    "",  // 218
    "",  // 219
    "",  // 220
    "",  // 221
    "",  // 222
    "",  // 223
    "",  // 224
    "",  // 225
    "Can't find entity to replace",  // 226
    "Can't set current node",  // 227
    "Error on entity add during replace",  // 228
    "Error on vpent list update",  // 229
    "Can't create idbuffer class",  // 230
    "Attempt to add NULL objhandle",  // 231
    "Attempt to insert non-existent block",  // 232
    "",  // 233
    "",  // 234
    "",  // 235
    "",  // 236
    "",  // 237
    "",  // 238
    "",  // 239
    "",  // 240
    "",  // 241
    "",  // 242
    "",  // 243
    "",  // 244
    "",  // 245
    "",  // 246
    "",  // 247
    "",  // 248
    "",  // 249
    "",  // 250
    "",  // 251
    "",  // 252
    "",  // 253
    "",  // 254
    "",  // 255
    "",  // 256
    "",  // 257
    "",  // 258
    "",  // 259
    "",  // 260
    "",  // 261
    "",  // 262
    "",  // 263
    "",  // 264
    "",  // 265
    "",  // 266
    "",  // 267
    "",  // 268
    "",  // 269
    "",  // 270
    "",  // 271
    "",  // 272
    "",  // 273
    "",  // 274
    "",  // 275
    "",  // 276
    "Can't find group dictionary",  // 277
    "Can't seek group dictionary",  // 278
    "Can't add group",  // 279
    "Can't read dicitem blob",  // 280
    "Can't replace dictionary object",  // 281
    "Can't replace entity",  // 282
    "Can't seek entity",  // 283
    "",  // 284
    "Can't malloc for raster add",  // 285
    "R14 beta format files are not supported",  // 286
    "Viewport entity with no extended data -- invalid",  // 287
    "Can't resolve entity extended data",  // 288
    "Can't add entity",  // 289
    "Can't add entity handle to index",  // 290
    "Can't add viewport entity to list",  // 291
    "Duplicate handle",  // 292
    "Error allocating shapefile",  // 293
    "Can't init shfile system",  // 294
    "QV init data must be loaded",  // 295
    "Unable to open font",  // 296
    "Unable to open bigfont",  // 297
    "DXF line too long",  // 298
    "DXF line contains non-numbers",  // 299
    "Bad object handle in header -- possible beta format file",  // 300
    "Probable bad viewport entity header data",  // 301
    "Error in viewport entity header",  // 302
    "Handle not found in btree",  // 303
    "Unable to set current node in list",  // 304
    "Unable to get requested item",  // 305
    "Save attempted to incompatible version",  // 306
    "Error reading ACIS object",  // 307
    "Attempt to add block with duplicate name",  // 308
    "Error number out of range",  // 309
  };
  // Compares joined texts only, so moving words between a row and its opening passes as long as
  // the result reads the same. Codes without a text take part too, with "" as the expected value.
  // Codes outside the table are left to the sampled cases.
  for (int32_t code = 0; code < kHctErrorCodeCount; ++code) EXPECT_EQ(hctErrorText(code), frozen[code]) << code;
}

// Samples the kinds separately from the texts, since a right message says nothing about the kind
// stored for its code.
TEST(ErrorTable, KindsOfSampledCodes) {
  struct Case {
    int32_t code;
    HctErrorKind kind;
  };
  // 0 is the one sample that must be kNone. 310 and -1 lie outside the table and must come back as
  // kGeneral, the same kind as code 2, so an unknown code is still reported as an error. 223 lies
  // within the run 214 to 225 of codes without a text, hence kMemory.
  const Case cases[] = {
      {0, HctErrorKind::kNone},       {2, HctErrorKind::kGeneral},   {3, HctErrorKind::kFile},
      {8, HctErrorKind::kVersion},    {30, HctErrorKind::kData},     {77, HctErrorKind::kLookup},
      {172, HctErrorKind::kCall},     {223, HctErrorKind::kMemory},  {286, HctErrorKind::kVersion},
      {310, HctErrorKind::kGeneral},  {-1, HctErrorKind::kGeneral},
  };
  // The code is added to the failure message because the two compared kinds don't tell which row
  // failed: kGeneral and kVersion are expected for more than one code.
  for (const Case& c : cases) EXPECT_EQ(hctErrorKind(c.code), c.kind) << c.code;
}
