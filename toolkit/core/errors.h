// The toolkit's error codes 0 to 309: one list of names, numbers, kinds and message texts.
#pragma once

#include <cstdint>
#include <string>

// Every error code, once: X(name, number, kind, opening, text). The message of a code is the
// shared opening (Plain: none; Cant: "Can't ", Loading: "Error loading ", ...) followed by the
// text. The kind says what sort of failure the code reports; kinds and openings are spelled
// with the short names errors.cpp expands. Codes used only for memory shortages at specific
// places have an empty text and no opening. Nothing else names an error code by its number.
#define HCT_ERROR_CODES(X)                                                                                \
  X(kHctErrNone, 0, None, Plain, "No error")                                                              \
  /* Empty texts: memory shortages at the places the names say (MemoryN: a place not used here). */       \
  X(kHctErrNewDrawing, 1, Memory, Plain, "")                                                              \
  X(kHctErrGeneral, 2, General, Plain, "General failure")                                                 \
  X(kHctErrOpenFile, 3, File, Cant, "open file")                                                          \
  X(kHctErrReadingHeader, 4, Data, Error, "reading header")                                               \
  X(kHctErrFileType, 5, Data, Cant, "determine file type")                                                \
  X(kHctErrInitFileSystem, 6, File, Cant, "init file system")                                             \
  X(kHctErrMemory7, 7, Memory, Plain, "")                                                                 \
  X(kHctErrUnsupportedVersion, 8, Version, Plain, "Unsupported file version")                             \
  X(kHctErrTextBuffer, 9, Memory, In, "xdata read malloc")                                                \
  X(kHctErrSpareTextBuffer, 10, Memory, In, "xdata write malloc")                                         \
  X(kHctErrRecordBuffer, 11, Memory, Plain, "")                                                           \
  X(kHctErrSpareRecordBuffer, 12, Memory, Plain, "")                                                      \
  X(kHctErrSetWriteBuffer, 13, File, Cant, "set write buffer")                                            \
  X(kHctErrDxfPrepare, 14, Data, Cant, "create dxf temp data list")                                       \
  X(kHctErrReadingInitData, 15, Memory, Plain, "")                                                        \
  X(kHctErrCharacterNotInFont, 16, Lookup, Plain, "Character not in font")                                \
  X(kHctErrFontNotInTable, 17, Lookup, Plain, "Font not in table")                                        \
  X(kHctErrMemory18, 18, Memory, Plain, "")                                                               \
  X(kHctErrOpenXrefTempFile, 19, File, Cant, "open xref temp file")                                       \
  X(kHctErrXrefOpen, 20, File, Cant, "open external reference")                                           \
  X(kHctErrUnsupportedWriteVersion, 21, Version, Plain, "Unsupported file write version")                 \
  /* The DWG readers also give 22 when the header or the tables cannot be read. */                        \
  X(kHctErrDxfVersion, 22, Version, Plain, "Unsupported DXF version")                                     \
  X(kHctErrNoBmp, 23, Lookup, Plain, "No BMP present in this file")                                       \
  X(kHctErrOpenBmpOutput, 24, File, Cant, "open BMP output file")                                         \
  X(kHctErrNoWmf, 25, Lookup, Plain, "No WMF present in this file")                                       \
  X(kHctErrOpenWmfOutput, 26, File, Cant, "open WMF output file")                                         \
  X(kHctErrDiskFull, 27, File, Plain, "Disk full")                                                        \
  X(kHctErrLeaderMemory, 28, Memory, Plain, "Not enough memory to draw leader")                           \
  X(kHctErrSplineMemory, 29, Memory, Plain, "Not enough memory to draw spline")                           \
  X(kHctErrEndOfFile, 30, Data, Plain, "Unexpected end of file")                                          \
  X(kHctErrDxfHeaderSection, 31, Data, In, "DXF header")                                                  \
  X(kHctErrDxfEntities, 32, Data, In, "DXF entity")                                                       \
  X(kHctErrDxfTables, 33, Data, In, "DXF table")                                                          \
  X(kHctErrDxfBlocks, 34, Data, In, "DXF block")                                                          \
  X(kHctErrDxfObjects, 35, Data, In, "DXF object")                                                        \
  X(kHctErrVmPageFrames, 36, Memory, Plain, "Too many VM page frames")                                    \
  X(kHctErrVmPages, 37, Memory, Plain, "Too many VM pages")                                               \
  X(kHctErrAllocateZeroBytes, 38, Memory, Attempt, "allocate 0 bytes")                                    \
  X(kHctErrVmMagic, 39, Memory, Plain, "Bad vmmalloc magic number")                                       \
  X(kHctErrFreeNullVmPointer, 40, Call, Attempt, "free a null VM pointer")                                \
  X(kHctErrFreeFreeVmPointer, 41, Call, Attempt, "free a free VM pointer")                                \
  X(kHctErrFreeForeignVmPointer, 42, Call, Attempt, "free a non-malloced VM pointer")                     \
  X(kHctErrVmStartMemory, 43, Memory, Plain, "Not enough memory to start VM")                             \
  X(kHctErrVmFileWrite, 44, File, Plain, "VM file write failed")                                          \
  X(kHctErrLoadLinetypes, 45, Data, Loading, "linetypes")                                                 \
  X(kHctErrLoadLayers, 46, Data, Loading, "layers")                                                       \
  X(kHctErrLoadClasses, 47, Data, Loading, "classes")                                                     \
  X(kHctErrLoadVports, 48, Data, Loading, "vports")                                                       \
  X(kHctErrLoadUcses, 49, Data, Loading, "ucses")                                                         \
  X(kHctErrLoadRegapps, 50, Data, Loading, "regapps")                                                     \
  X(kHctErrLoadViews, 51, Data, Loading, "views")                                                         \
  X(kHctErrLoadShapeFiles, 52, Data, Loading, "shape files")                                              \
  X(kHctErrLoadDimstyles, 53, Data, Loading, "dimstyles")                                                 \
  X(kHctErrLoadBlockHeaders, 54, Data, Loading, "block headers")                                          \
  X(kHctErrLoadEntities, 55, Data, Loading, "entities")                                                   \
  X(kHctErrLoadObjects, 56, Data, Loading, "objects")                                                     \
  X(kHctErrMemory57, 57, Memory, Plain, "")                                                               \
  X(kHctErrWritingHeader, 58, Data, Error, "writing header")                                              \
  X(kHctErrResolveHeaderLayer, 59, Lookup, CantResolve, "header layer")                                   \
  X(kHctErrResolveHeaderLinetype, 60, Lookup, CantResolve, "header linetype")                             \
  X(kHctErrResolveHeaderDimstyle, 61, Lookup, CantResolve, "header dimstyle")                             \
  X(kHctErrResolveHeaderUcs, 62, Lookup, CantResolve, "header ucs")                                       \
  X(kHctErrResolveHeaderPspaceUcs, 63, Lookup, CantResolve, "header pspace ucs")                          \
  X(kHctErrResolveHeaderTextStyle, 64, Lookup, CantResolve, "header text style")                          \
  X(kHctErrResolveHeaderDimTextStyle, 65, Lookup, CantResolve, "header dim text style")                   \
  X(kHctErrResolveLayer, 66, Lookup, CantResolve, "layer")                                                \
  X(kHctErrResolveLinetype, 67, Lookup, CantResolve, "linetype")                                          \
  X(kHctErrResolveTextStyle, 68, Lookup, CantResolve, "text style/shape file")                            \
  X(kHctErrResolveDimstyle, 69, Lookup, CantResolve, "dimension style")                                   \
  X(kHctErrResolvingViewportEntities, 70, Data, Error, "resolving viewport entities")                     \
  X(kHctErrResolveXdataApplication, 71, Lookup, CantResolve, "extended data application index")           \
  X(kHctErrResolveXdataLayer, 72, Lookup, CantResolve, "extended entity layer index")                     \
  X(kHctErrFindBlock, 73, Lookup, Cant, "find block for entity read")                                     \
  X(kHctErrNoBlockEntities, 74, Lookup, Plain, "No entities found for block")                             \
  X(kHctErrResolveBlockHeader, 75, Lookup, CantResolve, "block header")                                   \
  X(kHctErrNoLinetypes, 76, Lookup, Plain, "No linetypes in list")                                        \
  X(kHctErrLinetypeNotFound, 77, Lookup, Plain, "Linetype not found")                                     \
  X(kHctErrNoRegapps, 78, Lookup, Plain, "No registered apps in list")                                    \
  X(kHctErrRegappNotFound, 79, Lookup, Plain, "Regapp not found")                                         \
  X(kHctErrNoShapefiles, 80, Lookup, Plain, "No shapefiles in list")                                      \
  X(kHctErrShapefileNotFound, 81, Lookup, Plain, "Shapefile not found")                                   \
  X(kHctErrNoDimstyles, 82, Lookup, Plain, "No dimstyles in list")                                        \
  X(kHctErrDimstyleNotFound, 83, Lookup, Plain, "Dimstyle not found")                                     \
  X(kHctErrNoViews, 84, Lookup, Plain, "No views in list")                                                \
  X(kHctErrViewNotFound, 85, Lookup, Plain, "View not found")                                             \
  X(kHctErrNoViewports, 86, Lookup, Plain, "No viewports in list")                                        \
  X(kHctErrViewportNotFound, 87, Lookup, Plain, "Viewport not found")                                     \
  X(kHctErrNoUcses, 88, Lookup, Plain, "No ucss in list")                                                 \
  X(kHctErrUcsNotFound, 89, Lookup, Plain, "Ucs not found")                                               \
  X(kHctErrNoLayers, 90, Lookup, Plain, "No layers in list")                                              \
  X(kHctErrLayerNotFound, 91, Lookup, Plain, "Layer not found")                                           \
  X(kHctErrNoBlockHeaders, 92, Lookup, Plain, "No blockheaders in list")                                  \
  X(kHctErrBlockHeaderNotFound, 93, Lookup, Plain, "Block header not found")                              \
  X(kHctErrRemovingPurgedItems, 94, Call, Error, "removing purged items")                                 \
  X(kHctErrDroppedShapeEntityFromFile, 95, Data, Plain, "Dropped shape entity from file")                 \
  X(kHctErrReadHeaderBlock, 96, Data, Cant, "read header block")                                          \
  X(kHctErrDeleteEntityXdata, 97, Call, Deleting, "entity xdata")                                         \
  X(kHctErrDeleteEntityLongData, 98, Call, Deleting, "entity longdata")                                   \
  X(kHctErrDeleteEntity, 99, Call, Deleting, "entity")                                                    \
  X(kHctErrDeleteRegappXdata, 100, Call, Deleting, "regapp xdata")                                        \
  X(kHctErrDeleteRegapp, 101, Call, Deleting, "regapp")                                                   \
  X(kHctErrFreeRegapp, 102, Call, Freeing, "regapp")                                                      \
  X(kHctErrDeleteLayerXdata, 103, Call, Deleting, "layer xdata")                                          \
  X(kHctErrDeleteLayer, 104, Call, Deleting, "layer")                                                     \
  X(kHctErrFreeLayer, 105, Call, Freeing, "layer")                                                        \
  X(kHctErrDeleteLinetypeXdata, 106, Call, Deleting, "linetype xdata")                                    \
  X(kHctErrDeleteLinetype, 107, Call, Deleting, "linetype")                                               \
  X(kHctErrFreeLinetype, 108, Call, Freeing, "linetype")                                                  \
  X(kHctErrDeleteShapefileXdata, 109, Call, Deleting, "shapefile xdata")                                  \
  X(kHctErrDeleteShapefile, 110, Call, Deleting, "shapefile")                                             \
  X(kHctErrFreeShapefile, 111, Call, Freeing, "shapefile")                                                \
  X(kHctErrDeleteViewXdata, 112, Call, Deleting, "view xdata")                                            \
  X(kHctErrDeleteView, 113, Call, Deleting, "view")                                                       \
  X(kHctErrFreeView, 114, Call, Freeing, "view")                                                          \
  X(kHctErrDeleteVportXdata, 115, Call, Deleting, "vport xdata")                                          \
  X(kHctErrDeleteVport, 116, Call, Deleting, "vport")                                                     \
  X(kHctErrFreeVport, 117, Call, Freeing, "vport")                                                        \
  X(kHctErrDeleteDimstyleXdata, 118, Call, Deleting, "dimstyle xdata")                                    \
  X(kHctErrDeleteDimstyle, 119, Call, Deleting, "dimstyle")                                               \
  X(kHctErrFreeDimstyle, 120, Call, Freeing, "dimstyle")                                                  \
  X(kHctErrDeleteUcsXdata, 121, Call, Deleting, "ucs xdata")                                              \
  X(kHctErrDeleteUcs, 122, Call, Deleting, "ucs")                                                         \
  X(kHctErrFreeUcs, 123, Call, Freeing, "ucs")                                                            \
  X(kHctErrDeleteBlockheaderXdata, 124, Call, Deleting, "blockheader xdata")                              \
  X(kHctErrDeleteBlockheaderPreview, 125, Call, Deleting, "blockheader preview")                          \
  X(kHctErrDeleteBlockheader, 126, Call, Deleting, "blockheader")                                         \
  X(kHctErrFreeBlockheader, 127, Call, Freeing, "blockheader")                                            \
  X(kHctErrResolveHeaderMlstyle, 128, Lookup, CantResolve, "header mlstyle")                              \
  X(kHctErrLoadEntityList, 129, Data, Loading, "entity list")                                             \
  X(kHctErrLoadBlockEntities, 130, Data, Loading, "block entities")                                       \
  X(kHctErrResolvingHeader, 131, Data, Error, "resolving header")                                         \
  X(kHctErrGetCurrentMlstyle, 132, Data, Cant, "get current mlstyle")                                     \
  X(kHctErrAddDefaultObjects, 133, Call, Cant, "add default objects")                                     \
  X(kHctErrRasterWriteMemory, 134, Memory, Cant, "malloc for raster file write")                          \
  X(kHctErrRasterData, 135, Data, In, "raster data")                                                      \
  X(kHctErrVmMemory, 136, Memory, Plain, "Unable to allocate VM memory")                                  \
  X(kHctErrVmBlocks, 137, Memory, Plain, "Maximum VM memory blocks exceeded")                             \
  X(kHctErrMissingVmBlock, 138, Lookup, Attempt, "read from non-existent VM block")                       \
  X(kHctErrFileHasNoBmp, 139, Call, Plain, "File has no BMP")                                             \
  X(kHctErrFileHasNoWmf, 140, Call, Plain, "File has no WMF")                                             \
  X(kHctErrFileHasBmp, 141, Call, Plain, "File already has BMP")                                          \
  X(kHctErrFileHasWmf, 142, Call, Plain, "File already has WMF")                                          \
  X(kHctErrLoadBmp, 143, Data, Loading, "BMP")                                                            \
  X(kHctErrLoadWmf, 144, Data, Loading, "WMF")                                                            \
  X(kHctErrBlockEntityRead, 145, Data, Error, "on block entity read")                                     \
  X(kHctErrFlushObjectToVm, 146, Data, Error, "flushing object to VM")                                    \
  X(kHctErrLayerReadStart, 147, Data, Error, "on layer read start")                                       \
  X(kHctErrReadingLayer, 148, Data, Error, "reading layer")                                               \
  X(kHctErrVpentHeaderHandle, 149, Lookup, Plain, "Couldn't find vpentheader handle")                     \
  X(kHctErrClosingFile, 150, File, Error, "closing file")                                                 \
  X(kHctErrDeleteFromNullList, 151, Call, Attempt, "delete from null list")                               \
  X(kHctErrEntityNotInList, 152, Lookup, Plain, "Entity not found in list")                               \
  X(kHctErrDuplicateHandleInFile, 153, Call, Plain, "Duplicate handle in file")                           \
  X(kHctErrIncompleteAcis, 154, Data, Plain, "Incomplete ACIS entry (no image)")                          \
  X(kHctErrDxfEndOfFile, 155, Data, Plain, "Unexpected end of file in DXF")                               \
  X(kHctErrInvalidDxfVersion, 156, Version, Plain, "Invalid DXF version")                                 \
  X(kHctErrMemory157, 157, Memory, Plain, "")                                                             \
  X(kHctErrWritingDictionaryObject, 158, Data, Error, "writing dictionary object")                        \
  X(kHctErrDeleteProxyData, 159, Call, Deleting, "proxy data")                                            \
  X(kHctErrDeleteProxyObjectIds, 160, Call, Deleting, "proxy obj IDs")                                    \
  X(kHctErrWritingProxyObject, 161, Data, Error, "writing proxy object")                                  \
  X(kHctErrReadNullBlob, 162, Call, Attempt, "read from null blob")                                       \
  X(kHctErrWriteNullBlob, 163, Call, Attempt, "write to null blob")                                       \
  X(kHctErrNoObjects, 164, Lookup, Plain, "No objects in list")                                           \
  X(kHctErrUnknownXrecordRead, 165, Data, Plain, "Unknown Xrecord type read")                             \
  X(kHctErrUnknownXrecordWrite, 166, Call, Attempt, "write unknown Xrecord type")                         \
  X(kHctErrLargeProxyEntity, 167, Data, Plain, "Cannot process large proxy entity")                       \
  X(kHctErrObjectToDeleteNotFound, 168, Lookup, Plain, "Did not find object to delete")                   \
  X(kHctErrFreeObject, 169, Call, Freeing, "object")                                                      \
  X(kHctErrDeleteObject, 170, Call, Deleting, "object")                                                   \
  X(kHctErrFindLeaderDimstyle, 171, Lookup, Cant, "find leader dimstyle")                                 \
  X(kHctErrAddDuplicateHandle, 172, Call, Attempt, "add duplicate handle")                                \
  X(kHctErrBtree, 173, Data, Plain, "Btree error")                                                        \
  X(kHctErrFindToleranceDimstyle, 174, Lookup, Cant, "find tolerance dimstyle")                           \
  X(kHctErrDeleteDuringReplace, 175, Call, Deleting, "during replace")                                    \
  X(kHctErrNoClasses, 176, Lookup, Plain, "No classes in list")                                           \
  X(kHctErrDeleteClassXdata, 177, Call, Deleting, "class xdata")                                          \
  X(kHctErrDeleteClass, 178, Call, Deleting, "class")                                                     \
  X(kHctErrFreeClass, 179, Call, Freeing, "class")                                                        \
  X(kHctErrClassToDeleteNotFound, 180, Lookup, Plain, "Did not find class to delete")                     \
  X(kHctErrAllocTemporaryHeader, 181, Memory, Allocating, "temporary header")                             \
  X(kHctErrInitFileOpen, 182, File, Plain, "Unable to open init file")                                    \
  X(kHctErrInitFileVersion, 183, Version, Plain, "Incorrect init file version")                           \
  X(kHctErrHeaderSize, 184, Data, Plain, "Header size invalid")                                           \
  X(kHctErrInHeader, 185, Data, In, "header")                                                             \
  X(kHctErrBadDwgInfo, 186, Data, Plain, "Bad DWG info")                                                  \
  X(kHctErrEntityInvalid, 187, Data, Plain, "Entity invalid")                                             \
  /* R12 tables: 188 plus the table's number (block headers first, viewport entity headers last). */      \
  X(kHctErrBlockHeaderInvalid, 188, Data, Plain, "Block header invalid")                                  \
  X(kHctErrLayerInvalid, 189, Data, Plain, "Layer invalid")                                               \
  X(kHctErrShapeFileInvalid, 190, Data, Plain, "Shape file invalid")                                      \
  X(kHctErrLinetypeInvalid, 191, Data, Plain, "Linetype invalid")                                         \
  X(kHctErrViewInvalid, 192, Data, Plain, "View invalid")                                                 \
  X(kHctErrUcsInvalid, 193, Data, Plain, "UCS invalid")                                                   \
  X(kHctErrViewportInvalid, 194, Data, Plain, "Viewport invalid")                                         \
  X(kHctErrRegappInvalid, 195, Data, Plain, "Registered application invalid")                             \
  X(kHctErrDimstyleInvalid, 196, Data, Plain, "Dimstyle invalid")                                         \
  X(kHctErrVpentHeaderInvalid, 197, Data, Plain, "Viewport entity header invalid")                        \
  X(kHctErrBlockEntityInvalid, 198, Data, Plain, "Block entity invalid")                                  \
  X(kHctErrBadEntity, 199, Data, Plain, "Bad entity")                                                     \
  X(kHctErrBadSecondHeader, 200, Data, Plain, "Bad second header")                                        \
  X(kHctErrBadObject, 201, Data, Plain, "Bad object")                                                     \
  X(kHctErrBadClass, 202, Data, Plain, "Bad class definition")                                            \
  X(kHctErrObjectMapWrite, 203, Data, Plain, "Object map write error")                                    \
  X(kHctErrNoPaperSpaceVport, 204, Lookup, Plain, "No pspace vport (id 1) found")                         \
  X(kHctErrReplaceOtherType, 205, Call, Cant, "replace objects of different types")                       \
  X(kHctErrAllocParentBuffer, 206, Memory, Allocating, "parent buffer")                                   \
  X(kHctErrAllocCodepageBuffer, 207, Memory, Allocating, "codepage buffer")                               \
  X(kHctErrAllocZombieBuffer, 208, Memory, Allocating, "zombie buffer")                                   \
  X(kHctErrAllocBtreeBuffer, 209, Memory, Allocating, "btree buffer")                                     \
  X(kHctErrBlobBuffer, 210, Memory, Allocating, "blob buffer")                                            \
  X(kHctErrAllocObjhandleBuffer, 211, Memory, Allocating, "objhandle buffer")                             \
  X(kHctErrAllocBestentryBuffer, 212, Memory, Allocating, "bestentry buffer")                             \
  X(kHctErrAllocVpPointer, 213, Memory, Allocating, "vp pointer")                                         \
  X(kHctErrHandlePageMemory, 214, Memory, Plain, "")                                                      \
  X(kHctErrMemory215, 215, Memory, Plain, "")                                                             \
  X(kHctErrMemory216, 216, Memory, Plain, "")                                                             \
  X(kHctErrMemory217, 217, Memory, Plain, "")                                                             \
  X(kHctErrListMemory, 218, Memory, Plain, "")                                                            \
  X(kHctErrMemory219, 219, Memory, Plain, "")                                                             \
  X(kHctErrLinetypeMemory, 220, Memory, Plain, "")                                                        \
  X(kHctErrBlockMemory, 221, Memory, Plain, "")                                                           \
  X(kHctErrChunkMemory, 222, Memory, Plain, "")                                                           \
  X(kHctErrRecordMemory, 223, Memory, Plain, "")                                                          \
  X(kHctErrMemory224, 224, Memory, Plain, "")                                                             \
  X(kHctErrMemory225, 225, Memory, Plain, "")                                                             \
  X(kHctErrFindEntityToReplace, 226, Lookup, Cant, "find entity to replace")                              \
  X(kHctErrSetCurrentNode, 227, Data, Cant, "set current node")                                           \
  X(kHctErrReplaceEntityAdd, 228, Call, Error, "on entity add during replace")                            \
  X(kHctErrVpentListUpdate, 229, Data, Error, "on vpent list update")                                     \
  X(kHctErrCreateIdbufferClass, 230, Call, Cant, "create idbuffer class")                                 \
  X(kHctErrAddNullHandle, 231, Call, Attempt, "add NULL objhandle")                                       \
  X(kHctErrInsertMissingBlock, 232, Lookup, Attempt, "insert non-existent block")                         \
  X(kHctErrMemory233, 233, Memory, Plain, "")                                                             \
  X(kHctErrWalkBuffers, 234, Memory, Plain, "")                                                           \
  X(kHctErrMemory235, 235, Memory, Plain, "")                                                             \
  X(kHctErrDrawOrderNodes, 236, Memory, Plain, "")                                                        \
  X(kHctErrMemory237, 237, Memory, Plain, "")                                                             \
  X(kHctErrMemory238, 238, Memory, Plain, "")                                                             \
  X(kHctErrMemory239, 239, Memory, Plain, "")                                                             \
  X(kHctErrMemory240, 240, Memory, Plain, "")                                                             \
  X(kHctErrMemory241, 241, Memory, Plain, "")                                                             \
  X(kHctErrMemory242, 242, Memory, Plain, "")                                                             \
  X(kHctErrMemory243, 243, Memory, Plain, "")                                                             \
  X(kHctErrMemory244, 244, Memory, Plain, "")                                                             \
  X(kHctErrMemory245, 245, Memory, Plain, "")                                                             \
  X(kHctErrEllipseMatrices, 246, Memory, Plain, "")                                                       \
  X(kHctErrMemory247, 247, Memory, Plain, "")                                                             \
  X(kHctErrMemory248, 248, Memory, Plain, "")                                                             \
  X(kHctErrMemory249, 249, Memory, Plain, "")                                                             \
  X(kHctErrMemory250, 250, Memory, Plain, "")                                                             \
  X(kHctErrMemory251, 251, Memory, Plain, "")                                                             \
  X(kHctErrMemory252, 252, Memory, Plain, "")                                                             \
  X(kHctErrMemory253, 253, Memory, Plain, "")                                                             \
  X(kHctErrMemory254, 254, Memory, Plain, "")                                                             \
  X(kHctErrMemory255, 255, Memory, Plain, "")                                                             \
  X(kHctErrMemory256, 256, Memory, Plain, "")                                                             \
  X(kHctErrMemory257, 257, Memory, Plain, "")                                                             \
  X(kHctErrTextMatrices, 258, Memory, Plain, "")                                                          \
  X(kHctErrMemory259, 259, Memory, Plain, "")                                                             \
  X(kHctErrMemory260, 260, Memory, Plain, "")                                                             \
  X(kHctErrMemory261, 261, Memory, Plain, "")                                                             \
  X(kHctErrMemory262, 262, Memory, Plain, "")                                                             \
  X(kHctErrMemory263, 263, Memory, Plain, "")                                                             \
  X(kHctErrMemory264, 264, Memory, Plain, "")                                                             \
  X(kHctErrMemory265, 265, Memory, Plain, "")                                                             \
  X(kHctErrMemory266, 266, Memory, Plain, "")                                                             \
  X(kHctErrShapeIndex, 267, Memory, Plain, "")                                                            \
  X(kHctErrShapeIndexBuffer, 268, Memory, Plain, "")                                                      \
  X(kHctErrMemory269, 269, Memory, Plain, "")                                                             \
  X(kHctErrBigFontIndex, 270, Memory, Plain, "")                                                          \
  X(kHctErrMemory271, 271, Memory, Plain, "")                                                             \
  X(kHctErrMemory272, 272, Memory, Plain, "")                                                             \
  X(kHctErrDriverLinetype, 273, Memory, Plain, "")                                                        \
  X(kHctErrMemory274, 274, Memory, Plain, "")                                                             \
  X(kHctErrViewState, 275, Memory, Plain, "")                                                             \
  X(kHctErrMemory276, 276, Memory, Plain, "")                                                             \
  X(kHctErrFindGroupDictionary, 277, Lookup, Cant, "find group dictionary")                               \
  X(kHctErrSeekGroupDictionary, 278, Data, Cant, "seek group dictionary")                                 \
  X(kHctErrAddGroup, 279, Call, Cant, "add group")                                                        \
  X(kHctErrReadDicitemBlob, 280, Data, Cant, "read dicitem blob")                                         \
  X(kHctErrReplaceDictionaryObject, 281, Call, Cant, "replace dictionary object")                         \
  X(kHctErrReplaceEntity, 282, Call, Cant, "replace entity")                                              \
  X(kHctErrSeekEntity, 283, Data, Cant, "seek entity")                                                    \
  X(kHctErrContext, 284, Memory, Plain, "")                                                               \
  X(kHctErrRasterAddMemory, 285, Memory, Cant, "malloc for raster add")                                   \
  X(kHctErrR14Beta, 286, Version, Plain, "R14 beta format files are not supported")                       \
  X(kHctErrVpentNoXdata, 287, Data, Plain, "Viewport entity with no extended data -- invalid")            \
  X(kHctErrResolveEntityXdata, 288, Lookup, CantResolve, "entity extended data")                          \
  X(kHctErrAddEntity, 289, Call, Cant, "add entity")                                                      \
  X(kHctErrAddEntityHandleToIndex, 290, Call, Cant, "add entity handle to index")                         \
  X(kHctErrAddViewportEntityToList, 291, Call, Cant, "add viewport entity to list")                       \
  X(kHctErrDuplicateHandle, 292, Call, Plain, "Duplicate handle")                                         \
  X(kHctErrDefaultFonts, 293, Memory, Allocating, "shapefile")                                            \
  X(kHctErrDefaultFontsInit, 294, File, Cant, "init shfile system")                                       \
  X(kHctErrInitDataNotLoaded, 295, Data, Plain, "QV init data must be loaded")                            \
  X(kHctErrOpenFont, 296, File, Plain, "Unable to open font")                                             \
  X(kHctErrOpenBigFont, 297, File, Plain, "Unable to open bigfont")                                       \
  X(kHctErrDxfLongLine, 298, Data, Plain, "DXF line too long")                                            \
  X(kHctErrDxfCodeLetter, 299, Data, Plain, "DXF line contains non-numbers")                              \
  X(kHctErrBadHeaderHandle, 300, Data, Plain, "Bad object handle in header -- possible beta format file") \
  X(kHctErrBadVpentHeader, 301, Data, Plain, "Probable bad viewport entity header data")                  \
  X(kHctErrVpentHeader, 302, Data, Plain, "Error in viewport entity header")                              \
  X(kHctErrHandleNotInBtree, 303, Lookup, Plain, "Handle not found in btree")                             \
  X(kHctErrNodeNotInList, 304, Lookup, Plain, "Unable to set current node in list")                       \
  X(kHctErrGetItem, 305, Lookup, Plain, "Unable to get requested item")                                   \
  X(kHctErrIncompatibleSave, 306, Version, Plain, "Save attempted to incompatible version")               \
  X(kHctErrReadingAcis, 307, Data, Plain, "Error reading ACIS object")                                    \
  X(kHctErrDuplicateBlockName, 308, Call, Plain, "Attempt to add block with duplicate name")              \
  /* Also the answer for a DWG version newer than the toolkit reads. */                                   \
  X(kHctErrOutOfRange, 309, General, Plain, "Error number out of range")


// The error codes, named as in HCT_ERROR_CODES.
#define HCT_ERROR_CODE_ENUM(name, number, kind, opening, text) name = number,
enum HctErrorCode : int32_t { HCT_ERROR_CODES(HCT_ERROR_CODE_ENUM) };
#undef HCT_ERROR_CODE_ENUM

// Number of codes in the table (0 to 309).
inline constexpr int32_t kHctErrorCodeCount = 310;

// What sort of failure a code reports.
enum class HctErrorKind : int8_t {
  kNone,     // no error
  kMemory,   // a memory shortage or a buffer that could not be had
  kFile,     // a file that cannot be opened, written or closed
  kVersion,  // a file or init data version the toolkit does not read or write
  kData,     // damaged or unreadable content of a drawing
  kLookup,   // a named or referenced item that is not there
  kCall,     // a request the toolkit refuses (deleting, replacing, adding)
  kGeneral,  // a failure without a closer description
};

// One table entry: the text is the opening named by `opening` (-1 for none) followed by
// `text`. Codes used only for memory shortages at specific places have an empty text.
struct HctErrorEntry {
  int8_t opening;
  const char* text;
  HctErrorKind kind;
};

// The ten shared openings ("Can't ", "Error loading ", ...), indexed 0 to 9.
extern const char* const hctErrorOpenings[10];

// The table of codes 0 to 309, indexed by code.
extern const HctErrorEntry hctErrorMessages[kHctErrorCodeCount];

// The full text of a code (opening and rest joined), for diagnostics. A code outside 0 to
// 309 gives the text of 309, "Error number out of range".
std::string hctErrorText(int32_t code);

// The kind of a code; a code outside 0 to 309 gives the kind of 309.
HctErrorKind hctErrorKind(int32_t code);
