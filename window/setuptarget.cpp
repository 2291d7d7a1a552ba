/*
 * Decides the install folder and whether a downgrade is refused, and builds the Chinese refusal
 * text that names both versions.
 */
#include "setuptarget.h"

#include "commandline.h"
#include "productversion.h"

SetupTarget DecideSetupTarget(const KxStringW& strCommandDir, const InstalledProduct& installed,
                              const KxStringW& strPackageVersion, bool bAllowDowngrade)
{
    SetupTarget target;
    // An installed product's folder may itself be empty, which leaves the default rule.
    target.strFolder = strCommandDir.IsEmpty() ? installed.strFolder : strCommandDir;
    // A refusal needs an installed product, no permission to downgrade and a package that compares
    // lower, so an equal or newer package is never refused.
    target.bDowngrade = !installed.strFolder.IsEmpty() && !bAllowDowngrade &&
                        ComparePackageVersion(strPackageVersion, installed.strVersion) == VERSION_LOWER;
    return target;
}

KxStringW DowngradeText(const KxStringW& strPackageVersion, const KxStringW& strInstalledVersion)
{
    KxStringW str(KXT("本机已安装的版本 "));
    str += strInstalledVersion;
    str += KXT(" 比本安装程序带来的版本 ");
    str += strPackageVersion;
    // The switch macro is joined to the neighbouring literals at compile time, so it must expand
    // to a string literal.
    str += KXT(" 更新。为免用旧版本覆盖新版本，本次安装已取消，未做任何改动。\n\n"
               "管理员如确需安装旧版本，可在命令行加上 ") ALLOW_DOWNGRADE_SWITCH KXT(" 参数重新运行。");
    return str;
}
