// The product name, taken from the title field of the package trailer at the
// end of the installer's own executable file.
#pragma once
#include "kxtypes.h"

enum {
    TITLE_FIELD_SIZE = 128,      // bytes of the title field
    TITLE_FIELD_FROM_END = 136,  // the field starts this far before the file's end
};

// Reads the title field of the file at path into field, which is zeroed
// first and so stays zeroed when the file cannot be read or is too short.
// field[TITLE_FIELD_SIZE] is always 0: a field without any NUL is its 128
// bytes and no more.
void ReadTitleField(const KXCHAR* path, char (&field)[TITLE_FIELD_SIZE + 1]);

// The text of field (ANSI code page) before its first ";", or all of it
// when there is none, as ANSI text in name.  A name longer than the buffer
// is cut at a whole character.
void ProductNameFromTitle(const char* field, char* name, int nNameSize);
