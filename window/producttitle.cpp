#include "producttitle.h"
#include <string.h>
#include "kxfile.h"
#include "kxstring.h"

void ReadTitleField(const KXCHAR* path, char (&field)[TITLE_FIELD_SIZE + 1])
{
    memset(field, 0, sizeof(field));
    KxFileEx file;
    if (!file.Open(path, KxFileEx::accessRead))
        return;
    DWORD dwSize = GetFileSize(file.GetHandle(), nullptr);
    // A file shorter than the trailer has no title field; seeking before its
    // start would fail anyway, so the field stays empty.
    if (dwSize != INVALID_FILE_SIZE && dwSize >= TITLE_FIELD_FROM_END && SetFilePointer(file.GetHandle(), static_cast<LONG>(dwSize - TITLE_FIELD_FROM_END), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER)
        file.Read(field, TITLE_FIELD_SIZE);
    file.Close();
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
