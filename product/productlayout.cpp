/*
 * Builds the installed product's paths by joining strings: the folder, normalised once in the
 * constructor, with the fixed file names of productfiles.h; the uninstall key base with the
 * product name; and shell folders with the product name. The shell-folder places give an empty
 * string for an empty folder.
 */
#include "productlayout.h"

#include "samename.h"

KxProductLayout::KxProductLayout(const KxStringW& strFolder, const KxStringW& strProduct)
    : m_strFolder(WithBackslash(strFolder)), m_strProduct(strProduct)
{
}

// Relies on m_strFolder already ending in a backslash.
KxStringW KxProductLayout::InFolder(const char* pszName) const
{
    KxStringW str = m_strFolder;
    str += pszName;
    return str;
}

KxStringW KxProductLayout::MainProgram() const
{
    return InFolder(MAIN_PROGRAM_NAME);
}

KxStringW KxProductLayout::Uninstaller() const
{
    return InFolder(UNINSTALLER_NAME);
}

KxStringW KxProductLayout::Log() const
{
    return InFolder(INSTALL_LOG_NAME);
}

KxStringW KxProductLayout::UninstallKey() const
{
    // The product name is the key's last step, so each product has its own key.
    KxStringW str(UNINSTALL_KEY_BASE);
    str += m_strProduct;
    return str;
}

KxStringW KxProductLayout::StartMenuIn(const KxStringW& strPrograms) const
{
    // "D:\Progs" with product "Kx" gives "D:\Progs\Kx\".
    if (strPrograms.IsEmpty()) return KxStringW();
    KxStringW str = WithBackslash(strPrograms);
    str += m_strProduct;
    str += KXT('\\');
    return str;
}

KxStringW KxProductLayout::DesktopLinkIn(const KxStringW& strDesktop) const
{
    return ShortcutIn(strDesktop, m_strProduct);
}

// "D:\Desk" and "Kx" give "D:\Desk\Kx.lnk".
KxStringW KxProductLayout::ShortcutIn(const KxStringW& strFolder, const KxStringW& strLinkName)
{
    if (strFolder.IsEmpty()) return KxStringW();
    KxStringW str = WithBackslash(strFolder);
    str += strLinkName;
    str += ".lnk";
    return str;
}
