/*
 * Runs one uninstallation and tells the user about it. Job::Run splits the module path into folder
 * and file name and turns the list bundled in the uninstaller into a removal plan. It checks that
 * the product is not running, both before and after the confirmation, and claims the product
 * mutex. It then removes the planned files, the registered items and finally itself. Failures from
 * the removal steps gather in m_outcome, which feeds the log lines, the summary box and the exit
 * code; silent runs show no box and take the confirmation as given.
 */
#include "uninstalljob_win.h"

#include "folderremoval_win.h"
#include "kxexitcode.h"
#include "kxproductmutex.h"
#include "modulepath.h"
#include "productrunning.h"
#include "registereditems_win.h"
#include "selfremoval_win.h"

#include <windows.h>
#include <wchar.h>

namespace {

const WCHAR kCaption[] = L"卸载";
const size_t kShownItems = 8;

class Job {
public:
    Job(bool bSilent, KxAdminLog& log) : m_bSilent(bSilent), m_log(log) {}
    int Run();

private:
    bool RefusedAsRunning() const;
    bool Confirm() const;
    void Tell(const KxStringW& strText, UINT nIcon) const;
    KxStringW Summary() const;
    KxStringW Product(const WCHAR* pszFormat) const;

    bool m_bSilent;
    KxAdminLog& m_log;
    KxStringW m_strSelf, m_strFolder, m_strSelfName, m_strProduct;
    // Filled by RemovePlanned and RemoveRegisteredItems; an empty failed list means the removal
    // was complete.
    Outcome m_outcome;
};

// pszFormat with its one "%s" replaced by strArg.
KxStringW Formatted(const WCHAR* pszFormat, const KxStringW& strArg)
{
    // Only the first %s is replaced: "a%sb" with "X" gives "aXb", and a format with no %s comes
    // back whole.
    const WCHAR* pszAt = wcsstr(pszFormat, L"%s");
    if (!pszAt) return KxStringW(pszFormat);
    KxStringW str(pszFormat, int(pszAt - pszFormat));
    str += strArg;
    str += pszAt + 2;
    return str;
}

const WCHAR* ReasonText(StayReason reason)
{
    switch (reason) {
    case STAY_IN_USE:
        return L"正在被使用，或没有删除它的权限";
    case STAY_BEHIND_LINK:
        return L"是联接点或符号链接，或位于其后；卸载程序不跟随这类链接";
    case STAY_NOT_A_FILE:
        return L"这里现在是一个文件夹，不是安装时的文件";
    default:
        return L"删除失败";
    }
}

KxStringW Job::Product(const WCHAR* pszFormat) const
{
    return Formatted(pszFormat, m_strProduct);
}

bool Job::RefusedAsRunning() const
{
    if (!IsProductRunning()) return false;
    Tell(Product(L"“%s”正在运行。请先退出它，再卸载。"), MB_ICONWARNING);
    return true;
}

bool Job::Confirm() const
{
    if (m_bSilent) return true;
    KxStringW strText = Product(L"要从这台电脑上移除“%s”吗？\n\n");
    strText += Formatted(L"将删除安装到“%s”中的文件、开始菜单和桌面上的快捷方式，以及它在已安装程序列表中的登记。"
                         L"您自己放进这个文件夹的文件会保留。",
                         m_strFolder);
    // No is the default button, so a stray Enter cancels the uninstallation.
    return MessageBoxW(nullptr, strText, kCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void Job::Tell(const KxStringW& strText, UINT nIcon) const
{
    if (!m_bSilent) MessageBoxW(nullptr, strText, kCaption, MB_OK | nIcon);
}

KxStringW Job::Summary() const
{
    KxStringW strText;
    if (m_outcome.failed.empty()) {
        strText = Product(L"“%s”已从这台电脑上移除。");
    } else {
        strText = Product(L"“%s”没有完全移除，以下项目仍然保留：\n");
        // At most kShownItems are listed: with 11 failures, 8 lines appear and then the count of
        // the other 3.
        for (size_t i = 0; i < m_outcome.failed.size() && i < kShownItems; ++i) {
            strText += L"\n";
            strText += m_outcome.failed[i].strPath;
            strText += L"：";
            strText += ReasonText(m_outcome.failed[i].reason);
        }
        if (m_outcome.failed.size() > kShownItems) {
            KxStringW strMore(L"\n……另有 ");
            strMore.AppendInt(int(m_outcome.failed.size() - kShownItems));
            strMore += L" 项";
            strText += strMore;
        }
        strText += L"\n\n关闭正在使用它们的程序后，可以再运行一次卸载程序。";
    }
    if (m_outcome.bUserFilesKept)
        strText += Formatted(L"\n\n文件夹“%s”中还有不是随产品安装的文件（例如您自己保存的文件），"
                             L"这些文件和存放它们的文件夹都保留了下来。",
                             m_strFolder);
    return strText;
}

int Job::Run()
{
    m_strSelf = KxModulePath();
    int nName = m_strSelf.GetLength();
    while (nName > 0 && m_strSelf.GetAt(nName - 1) != L'\\') --nName;
    if (nName == 0) {
        // The log is still started, with no version, so that the refusal is recorded.
        m_log.Start(L"kxuninstall", GetCommandLineW(), nullptr);
        return KX_EXIT_REFUSED;
    }
    m_strFolder = m_strSelf.Left(nName);
    m_strSelfName = m_strSelf.Mid(nName, m_strSelf.GetLength() - nName);

    PackageFile file;
    UninstallList list;
    RemovalPlan plan;
    UninstallListResult result = file.Open(m_strSelf) ? PlanFromList(file, m_strSelfName, list, plan)
                                                   : UNINSTALL_LIST_MISSING;
    file.Close();
    // Started only after the list is read, so the log carries the list's version.
    m_log.Start(L"kxuninstall", GetCommandLineW(), list.strVersion);
    if (result != UNINSTALL_LIST_OK) {
        Tell(KxStringW(L"这个卸载程序所带的文件清单无法使用（缺失、已损坏，或含有指向本文件夹以外的路径），"
                       L"所以没有删除任何内容。"),
             MB_ICONERROR);
        return KX_EXIT_REFUSED;
    }
    m_strProduct = KxStringW(list.szProductName);

    // Asked before and after the confirmation: it may start while the user reads.
    if (RefusedAsRunning()) return KX_EXIT_PRODUCT_RUNNING;
    if (!Confirm()) return KX_EXIT_CANCELLED;
    if (RefusedAsRunning()) return KX_EXIT_PRODUCT_RUNNING;
    // Held to the end, so that no installation of the product writes while
    // its files go. A system that gives no mutex at all does not stop it.
    KxProductMutex mutex;
    if (mutex.Claim(m_strProduct) == KxProductMutex::HELD_ELSEWHERE) {
        Tell(KxStringW(L"该产品的另一个安装或卸载正在进行，请等它结束后再卸载。"), MB_ICONWARNING);
        return KX_EXIT_IN_PROGRESS;
    }

    // Started from a shortcut, the working folder is the one to remove.
    WCHAR szTemp[MAX_PATH] = {0};
    if (GetTempPathW(MAX_PATH, szTemp)) SetCurrentDirectoryW(szTemp);
    // A false return ends the run before any registered item is touched.
    if (!RemovePlanned(m_strFolder, plan, m_outcome)) {
        Tell(KxStringW(L"这个卸载程序所在的文件夹是联接点或符号链接，卸载程序不跟随这类链接，所以没有删除任何内容。"),
             MB_ICONERROR);
        return KX_EXIT_REFUSED;
    }
    RemoveRegisteredItems(m_strFolder, m_strProduct, m_outcome);
    // Sets the flag that makes the summary add its note about files kept in the folder.
    if (FolderHoldsOthers(m_strFolder, m_strSelfName)) m_outcome.bUserFilesKept = true;
    for (const auto& item : m_outcome.failed) {
        KxStringW strLine(L"kept: ");
        strLine += item.strPath;
        strLine += L": ";
        strLine += ReasonText(item.reason);
        m_log.Line(strLine);
    }
    // Shown before the hand-off, while the uninstaller is still running.
    Tell(Summary(), m_outcome.failed.empty() ? MB_ICONINFORMATION : MB_ICONWARNING);
    // Its result is not used: when no copy starts, HandOffSelfRemoval has already left the
    // uninstaller and its folder to the next restart.
    HandOffSelfRemoval(m_strSelf);
    // The exit code reflects only m_outcome, not whether the self-removal was started.
    return m_outcome.failed.empty() ? KX_EXIT_SUCCESS : KX_EXIT_PARTLY_REMOVED;
}

}  // namespace

int RunUninstall(bool bSilent, KxAdminLog& log)
{
    Job job(bSilent, log);
    return job.Run();
}
