// Loading a document from a file of another program. The own format and
// plain text are the engine's; every other kind is turned into something
// the engine reads by a converter module from the program folder, loaded
// by name for the one load and freed right after, or, for reading books,
// by the book loader. Intermediate files are made with unique names in
// the host's temporary folder and never outlive the load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/cstring.h"
#include "views/wp_doc.h"

// The kinds of file, by extension.
enum FileType : int {
  kFileTypeOwn = 0,   // LXC
  kFileTypeText = 1,  // TXT, and every extension not below
  kFileTypeLxa = 2,
  kFileTypeLxb = 3,
  kFileTypeVrd = 4,
  kFileTypeNk2 = 5,
  kFileTypeHtml = 6,  // HTM and HTML
  kFileTypeDoc = 7,
  kFileTypeRtf = 8,
  kFileTypeBook = 9,  // RVB
};

// What LoadByFileType answers; the caller reports a nonzero one.
enum ForeignLoadResult : int {
  kForeignLoaded = 0,
  // The document converter's steps or the memory load failed.
  kForeignConvertFailed = 1,
  // A module or its entry point is missing, or a pre-converter refused.
  kForeignModuleFailed = 2,
};

// The type of `path` by its extension, without regard to case.
int GetFileTypeFromExtension(const char* path);

// Loads a file of types 2 to 9 into the document with the engine quiet;
// the caret then stands at the start. `ownTitle` is emptied, and set for
// a book (its path, or the name the loader gives).
// The modules are looked for in the program folder by the module layer.
int LoadByFileType(const char* path, const char* printerName, CVedWpDoc& document,
                   framework::CString& ownTitle);

// Reads the file through the document converter: its page style, fitted
// to the printer, and its text objects with their formats. 0 or 1.
int ConvertWithVizUro(const char* path, const char* printerName, CVedWpDoc& document);

// Loads bytes of the own format (type 0) or plain text (type 1) into the
// document. 0 or 1.
int LoadFromMemoryBlock(int type, const uint8_t* data, size_t size, CVedWpDoc& document);
