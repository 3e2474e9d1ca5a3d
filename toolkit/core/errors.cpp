#include "toolkit/core/errors.h"

const char* const hctErrorOpenings[10] = {
    "Can't allocate ", "Error loading ", "Error deleting ", "Error freeing ",
    "Error allocating ", "Can't resolve ", "Can't ", "Error in ", "Error ", "Attempt to ",
};

const HctErrorEntry hctErrorMessages[kHctErrorCodeCount] = {
    {-1, "No error"},  // 0
    {-1, ""},  // 1
    {-1, "General failure"},  // 2
    {6, "open file"},  // 3
    {8, "reading header"},  // 4
    {6, "determine file type"},  // 5
    {6, "init file system"},  // 6
    {-1, ""},  // 7
    {-1, "Unsupported file version"},  // 8
    {7, "xdata read malloc"},  // 9
    {7, "xdata write malloc"},  // 10
    {-1, ""},  // 11
    {-1, ""},  // 12
    {6, "set write buffer"},  // 13
    {6, "create dxf temp data list"},  // 14
    {-1, ""},  // 15
    {-1, "Character not in font"},  // 16
    {-1, "Font not in table"},  // 17
    {-1, ""},  // 18
    {6, "open xref temp file"},  // 19
    {6, "open external reference"},  // 20
    {-1, "Unsupported file write version"},  // 21
    {-1, "Unsupported DXF version"},  // 22
    {-1, "No BMP present in this file"},  // 23
    {6, "open BMP output file"},  // 24
    {-1, "No WMF present in this file"},  // 25
    {6, "open WMF output file"},  // 26
    {-1, "Disk full"},  // 27
    {-1, "Not enough memory to draw leader"},  // 28
    {-1, "Not enough memory to draw spline"},  // 29
    {-1, "Unexpected end of file"},  // 30
    {7, "DXF header"},  // 31
    {7, "DXF entity"},  // 32
    {7, "DXF table"},  // 33
    {7, "DXF block"},  // 34
    {7, "DXF object"},  // 35
    {-1, "Too many VM page frames"},  // 36
    {-1, "Too many VM pages"},  // 37
    {9, "allocate 0 bytes"},  // 38
    {-1, "Bad vmmalloc magic number"},  // 39
    {9, "free a null VM pointer"},  // 40
    {9, "free a free VM pointer"},  // 41
    {9, "free a non-malloced VM pointer"},  // 42
    {-1, "Not enough memory to start VM"},  // 43
    {-1, "VM file write failed"},  // 44
    {1, "linetypes"},  // 45
    {1, "layers"},  // 46
    {1, "classes"},  // 47
    {1, "vports"},  // 48
    {1, "ucses"},  // 49
    {1, "regapps"},  // 50
    {1, "views"},  // 51
    {1, "shape files"},  // 52
    {1, "dimstyles"},  // 53
    {1, "block headers"},  // 54
    {1, "entities"},  // 55
    {1, "objects"},  // 56
    {-1, ""},  // 57
    {8, "writing header"},  // 58
    {5, "header layer"},  // 59
    {5, "header linetype"},  // 60
    {5, "header dimstyle"},  // 61
    {5, "header ucs"},  // 62
    {5, "header pspace ucs"},  // 63
    {5, "header text style"},  // 64
    {5, "header dim text style"},  // 65
    {5, "layer"},  // 66
    {5, "linetype"},  // 67
    {5, "text style/shape file"},  // 68
    {5, "dimension style"},  // 69
    {8, "resolving viewport entities"},  // 70
    {5, "extended data application index"},  // 71
    {5, "extended entity layer index"},  // 72
    {6, "find block for entity read"},  // 73
    {-1, "No entities found for block"},  // 74
    {5, "block header"},  // 75
    {-1, "No linetypes in list"},  // 76
    {-1, "Linetype not found"},  // 77
    {-1, "No registered apps in list"},  // 78
    {-1, "Regapp not found"},  // 79
    {-1, "No shapefiles in list"},  // 80
    {-1, "Shapefile not found"},  // 81
    {-1, "No dimstyles in list"},  // 82
    {-1, "Dimstyle not found"},  // 83
    {-1, "No views in list"},  // 84
    {-1, "View not found"},  // 85
    {-1, "No viewports in list"},  // 86
    {-1, "Viewport not found"},  // 87
    {-1, "No ucss in list"},  // 88
    {-1, "Ucs not found"},  // 89
    {-1, "No layers in list"},  // 90
    {-1, "Layer not found"},  // 91
    {-1, "No blockheaders in list"},  // 92
    {-1, "Block header not found"},  // 93
    {8, "removing purged items"},  // 94
    {-1, "Dropped shape entity from file"},  // 95
    {6, "read header block"},  // 96
    {2, "entity xdata"},  // 97
    {2, "entity longdata"},  // 98
    {2, "entity"},  // 99
    {2, "regapp xdata"},  // 100
    {2, "regapp"},  // 101
    {3, "regapp"},  // 102
    {2, "layer xdata"},  // 103
    {2, "layer"},  // 104
    {3, "layer"},  // 105
    {2, "linetype xdata"},  // 106
    {2, "linetype"},  // 107
    {3, "linetype"},  // 108
    {2, "shapefile xdata"},  // 109
    {2, "shapefile"},  // 110
    {3, "shapefile"},  // 111
    {2, "view xdata"},  // 112
    {2, "view"},  // 113
    {3, "view"},  // 114
    {2, "vport xdata"},  // 115
    {2, "vport"},  // 116
    {3, "vport"},  // 117
    {2, "dimstyle xdata"},  // 118
    {2, "dimstyle"},  // 119
    {3, "dimstyle"},  // 120
    {2, "ucs xdata"},  // 121
    {2, "ucs"},  // 122
    {3, "ucs"},  // 123
    {2, "blockheader xdata"},  // 124
    {2, "blockheader preview"},  // 125
    {2, "blockheader"},  // 126
    {3, "blockheader"},  // 127
    {5, "header mlstyle"},  // 128
    {1, "entity list"},  // 129
    {1, "block entities"},  // 130
    {8, "resolving header"},  // 131
    {6, "get current mlstyle"},  // 132
    {6, "add default objects"},  // 133
    {6, "malloc for raster file write"},  // 134
    {7, "raster data"},  // 135
    {-1, "Unable to allocate VM memory"},  // 136
    {-1, "Maximum VM memory blocks exceeded"},  // 137
    {9, "read from non-existent VM block"},  // 138
    {-1, "File has no BMP"},  // 139
    {-1, "File has no WMF"},  // 140
    {-1, "File already has BMP"},  // 141
    {-1, "File already has WMF"},  // 142
    {1, "BMP"},  // 143
    {1, "WMF"},  // 144
    {8, "on block entity read"},  // 145
    {8, "flushing object to VM"},  // 146
    {8, "on layer read start"},  // 147
    {8, "reading layer"},  // 148
    {-1, "Couldn't find vpentheader handle"},  // 149
    {8, "closing file"},  // 150
    {9, "delete from null list"},  // 151
    {-1, "Entity not found in list"},  // 152
    {-1, "Duplicate handle in file"},  // 153
    {-1, "Incomplete ACIS entry (no image)"},  // 154
    {-1, "Unexpected end of file in DXF"},  // 155
    {-1, "Invalid DXF version"},  // 156
    {-1, ""},  // 157
    {8, "writing dictionary object"},  // 158
    {2, "proxy data"},  // 159
    {2, "proxy obj IDs"},  // 160
    {8, "writing proxy object"},  // 161
    {9, "read from null blob"},  // 162
    {9, "write to null blob"},  // 163
    {-1, "No objects in list"},  // 164
    {-1, "Unknown Xrecord type read"},  // 165
    {9, "write unknown Xrecord type"},  // 166
    {-1, "Cannot process large proxy entity"},  // 167
    {-1, "Did not find object to delete"},  // 168
    {3, "object"},  // 169
    {2, "object"},  // 170
    {6, "find leader dimstyle"},  // 171
    {9, "add duplicate handle"},  // 172
    {-1, "Btree error"},  // 173
    {6, "find tolerance dimstyle"},  // 174
    {2, "during replace"},  // 175
    {-1, "No classes in list"},  // 176
    {2, "class xdata"},  // 177
    {2, "class"},  // 178
    {3, "class"},  // 179
    {-1, "Did not find class to delete"},  // 180
    {4, "temporary header"},  // 181
    {-1, "Unable to open init file"},  // 182
    {-1, "Incorrect init file version"},  // 183
    {-1, "Header size invalid"},  // 184
    {7, "header"},  // 185
    {-1, "Bad DWG info"},  // 186
    {-1, "Entity invalid"},  // 187
    {-1, "Block header invalid"},  // 188
    {-1, "Layer invalid"},  // 189
    {-1, "Shape file invalid"},  // 190
    {-1, "Linetype invalid"},  // 191
    {-1, "View invalid"},  // 192
    {-1, "UCS invalid"},  // 193
    {-1, "Viewport invalid"},  // 194
    {-1, "Registered application invalid"},  // 195
    {-1, "Dimstyle invalid"},  // 196
    {-1, "Viewport entity header invalid"},  // 197
    {-1, "Block entity invalid"},  // 198
    {-1, "Bad entity"},  // 199
    {-1, "Bad second header"},  // 200
    {-1, "Bad object"},  // 201
    {-1, "Bad class definition"},  // 202
    {-1, "Object map write error"},  // 203
    {-1, "No pspace vport (id 1) found"},  // 204
    {6, "replace objects of different types"},  // 205
    {4, "parent buffer"},  // 206
    {4, "codepage buffer"},  // 207
    {4, "zombie buffer"},  // 208
    {4, "btree buffer"},  // 209
    {4, "blob buffer"},  // 210
    {4, "objhandle buffer"},  // 211
    {4, "bestentry buffer"},  // 212
    {4, "vp pointer"},  // 213
    {-1, ""},  // 214
    {-1, ""},  // 215
    {-1, ""},  // 216
    {-1, ""},  // 217
    {-1, ""},  // 218
    {-1, ""},  // 219
    {-1, ""},  // 220
    {-1, ""},  // 221
    {-1, ""},  // 222
    {-1, ""},  // 223
    {-1, ""},  // 224
    {-1, ""},  // 225
    {6, "find entity to replace"},  // 226
    {6, "set current node"},  // 227
    {8, "on entity add during replace"},  // 228
    {8, "on vpent list update"},  // 229
    {6, "create idbuffer class"},  // 230
    {9, "add NULL objhandle"},  // 231
    {9, "insert non-existent block"},  // 232
    {-1, ""},  // 233
    {-1, ""},  // 234
    {-1, ""},  // 235
    {-1, ""},  // 236
    {-1, ""},  // 237
    {-1, ""},  // 238
    {-1, ""},  // 239
    {-1, ""},  // 240
    {-1, ""},  // 241
    {-1, ""},  // 242
    {-1, ""},  // 243
    {-1, ""},  // 244
    {-1, ""},  // 245
    {-1, ""},  // 246
    {-1, ""},  // 247
    {-1, ""},  // 248
    {-1, ""},  // 249
    {-1, ""},  // 250
    {-1, ""},  // 251
    {-1, ""},  // 252
    {-1, ""},  // 253
    {-1, ""},  // 254
    {-1, ""},  // 255
    {-1, ""},  // 256
    {-1, ""},  // 257
    {-1, ""},  // 258
    {-1, ""},  // 259
    {-1, ""},  // 260
    {-1, ""},  // 261
    {-1, ""},  // 262
    {-1, ""},  // 263
    {-1, ""},  // 264
    {-1, ""},  // 265
    {-1, ""},  // 266
    {-1, ""},  // 267
    {-1, ""},  // 268
    {-1, ""},  // 269
    {-1, ""},  // 270
    {-1, ""},  // 271
    {-1, ""},  // 272
    {-1, ""},  // 273
    {-1, ""},  // 274
    {-1, ""},  // 275
    {-1, ""},  // 276
    {6, "find group dictionary"},  // 277
    {6, "seek group dictionary"},  // 278
    {6, "add group"},  // 279
    {6, "read dicitem blob"},  // 280
    {6, "replace dictionary object"},  // 281
    {6, "replace entity"},  // 282
    {6, "seek entity"},  // 283
    {-1, ""},  // 284
    {6, "malloc for raster add"},  // 285
    {-1, "R14 beta format files are not supported"},  // 286
    {-1, "Viewport entity with no extended data -- invalid"},  // 287
    {5, "entity extended data"},  // 288
    {6, "add entity"},  // 289
    {6, "add entity handle to index"},  // 290
    {6, "add viewport entity to list"},  // 291
    {-1, "Duplicate handle"},  // 292
    {4, "shapefile"},  // 293
    {6, "init shfile system"},  // 294
    {-1, "QV init data must be loaded"},  // 295
    {-1, "Unable to open font"},  // 296
    {-1, "Unable to open bigfont"},  // 297
    {-1, "DXF line too long"},  // 298
    {-1, "DXF line contains non-numbers"},  // 299
    {-1, "Bad object handle in header -- possible beta format file"},  // 300
    {-1, "Probable bad viewport entity header data"},  // 301
    {-1, "Error in viewport entity header"},  // 302
    {-1, "Handle not found in btree"},  // 303
    {-1, "Unable to set current node in list"},  // 304
    {-1, "Unable to get requested item"},  // 305
    {-1, "Save attempted to incompatible version"},  // 306
    {-1, "Error reading ACIS object"},  // 307
    {-1, "Attempt to add block with duplicate name"},  // 308
    {-1, "Error number out of range"},  // 309
};

std::string hctErrorText(int32_t code) {
  if (code < 0 || code >= kHctErrorCodeCount) code = kHctErrOutOfRange;
  const HctErrorEntry& entry = hctErrorMessages[code];
  std::string text = entry.opening >= 0 ? hctErrorOpenings[entry.opening] : "";
  return text + entry.text;
}
