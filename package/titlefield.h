// The trailer's title field: the product's name, and what else the packer
// put there after ";".
#pragma once

#include "packagefile.h"
#include "packagelayout.h"

// Reads the title field of the package at path into field, which is zeroed
// first and so stays zeroed when the file cannot be read or is too short.
// field[PACKAGE_TITLE_SIZE] is always 0: a field without any NUL is its 128
// bytes and no more.
void ReadTitleField(const KXCHAR* path, char (&field)[PACKAGE_TITLE_SIZE + 1]);
void ReadTitleField(PackageFile& package, char (&field)[PACKAGE_TITLE_SIZE + 1]);

// The text of field (ANSI code page) before its first ";", or all of it
// when there is none, as ANSI text in name.  A name longer than the buffer
// is cut at a whole character.
void ProductNameFromTitle(const char* field, char* name, int nNameSize);
