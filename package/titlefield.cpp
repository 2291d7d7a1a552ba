#include "titlefield.h"

#include "kxstring.h"

#include <string.h>

void ReadTitleField(const KXCHAR* path, char (&field)[PACKAGE_TITLE_SIZE + 1])
{
    PackageFile package;
    package.Open(path);
    ReadTitleField(package, field);
    package.Close();
}

void ReadTitleField(PackageFile& package, char (&field)[PACKAGE_TITLE_SIZE + 1])
{
    memset(field, 0, sizeof(field));
    // A package shorter than the trailer has no title field; a seek before
    // the file's start would read its first bytes instead.
    if (package.GetEnd() < PACKAGE_TRAILER_SIZE) return;
    package.Seek(package.GetEnd() - PACKAGE_TITLE_FROM_END);
    if (package.Read(field, PACKAGE_TITLE_SIZE) != PACKAGE_TITLE_SIZE) memset(field, 0, sizeof(field));
}

void ProductNameFromTitle(const char* field, char* name, int nNameSize)
{
    KxStringW strTitle(field);
    int nCut = strTitle.GetLength();
    for (int i = 0; i < strTitle.GetLength(); ++i) {
        if (strTitle.GetAt(i) == KXT(';')) {
            nCut = i;
            break;
        }
    }
    // Back to ANSI character by character, so that a name too long for the
    // buffer ends after its last whole character.
    KxStringW strName = strTitle.Left(nCut);
    KxStringA strAnsi(strName.GetString());
    for (int n = strName.GetLength(); strAnsi.GetLength() >= nNameSize && n > 0;)
        strAnsi = KxStringA(strName.Left(--n).GetString());
    memcpy(name, strAnsi.GetString(), strAnsi.GetLength() + 1);
}
