#include <QtTest>

// The Windows build as a user downloads it: one program of the Windows GUI
// subsystem that needs no DLL beside it, only those that come with Windows,
// with its icon and its details for Explorer.
class tst_WindowsProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void isGuiProgram();
    void importsOnlyWindowsOwnDlls();
    void carriesIconAndDetails();

private:
    QString headers;
};

// Windows' own DLLs, which every installation has in its system folder.
static const QStringList windowsDlls
    = {"advapi32.dll", "authz.dll",   "bcrypt.dll",  "comctl32.dll", "comdlg32.dll", "crypt32.dll",
       "d2d1.dll",     "d3d9.dll",    "d3d11.dll",   "d3d12.dll",    "dwmapi.dll",   "dwrite.dll",
       "dxgi.dll",     "gdi32.dll",   "glu32.dll",   "imm32.dll",    "kernel32.dll", "msvcrt.dll",
       "netapi32.dll", "ntdll.dll",   "ole32.dll",   "oleaut32.dll", "opengl32.dll", "rpcrt4.dll",
       "setupapi.dll", "shcore.dll",  "shell32.dll", "shlwapi.dll",  "user32.dll",   "userenv.dll",
       "uxtheme.dll",  "version.dll", "winmm.dll",   "ws2_32.dll",   "wtsapi32.dll"};

void tst_WindowsProgram::initTestCase()
{
    const QString program = qEnvironmentVariable("GLTRIANGLE");
    QVERIFY2(program.endsWith(".exe"), "GLTRIANGLE names no Windows program");
    QProcess objdump;
    objdump.start(qEnvironmentVariable("OBJDUMP"), {"-p", program});
    QVERIFY2(objdump.waitForFinished(60000), "objdump did not run");
    QCOMPARE(objdump.exitCode(), 0);
    headers = QString::fromLatin1(objdump.readAllStandardOutput());
}

void tst_WindowsProgram::isGuiProgram()
{
    // PE32+ for 64-bit Windows, PE32 for 32-bit.
    const QString expected = qEnvironmentVariable("WINDOWS_ARCH") == "i686" ? "010b" : "020b";
    const QRegularExpression magic("^Magic\\s+(\\S+)", QRegularExpression::MultilineOption);
    QCOMPARE(magic.match(headers).captured(1), expected);
    const QRegularExpression subsystem("^Subsystem\\s+\\S+\\s+\\((.*)\\)$",
                                       QRegularExpression::MultilineOption);
    QCOMPARE(subsystem.match(headers).captured(1), QString("Windows GUI"));
}

void tst_WindowsProgram::importsOnlyWindowsOwnDlls()
{
    const QRegularExpression dllName("^\\s*DLL Name: (\\S+)$", QRegularExpression::MultilineOption);
    QStringList imported;
    for (QRegularExpressionMatchIterator it = dllName.globalMatch(headers); it.hasNext();)
        imported << it.next().captured(1).toLower();
    QVERIFY2(imported.contains("opengl32.dll"), qPrintable(imported.join(' ')));
    for (const QString &dll : imported) {
        // The API sets are Windows' own names for parts of its runtime.
        QVERIFY2(windowsDlls.contains(dll) || dll.startsWith("api-ms-win-"),
                 qPrintable(dll + " does not come with Windows"));
    }
}

void tst_WindowsProgram::carriesIconAndDetails()
{
    // The resource types, at the top of the resource tree.
    const QRegularExpression typeEntry("^[0-9a-f]+   Entry: ID: 0x([0-9a-f]+),",
                                       QRegularExpression::MultilineOption);
    QStringList types;
    for (QRegularExpressionMatchIterator it = typeEntry.globalMatch(headers); it.hasNext();)
        types << it.next().captured(1);
    QVERIFY2(types.contains("00000e"), "no icon"); // RT_GROUP_ICON
    QVERIFY2(types.contains("000010"), "no version details"); // RT_VERSION
    // The name under which the toolkit finds the icon for its windows.
    QVERIFY2(headers.contains(": IDI_ICON1, Value:"), "the icon is not IDI_ICON1");
}

QTEST_GUILESS_MAIN(tst_WindowsProgram)
#include "tst_windows.moc"
