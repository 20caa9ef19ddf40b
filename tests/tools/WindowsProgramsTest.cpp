// The two programs as Windows meets them: the editor a window program and
// qfatool a console program, both with an icon and the project's version,
// and qfatool's lines on a console shown as the characters they are.

#ifdef _WIN32

#include "Qfatool.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

namespace qfa {
namespace {

using test::Qfatool;
using test::TempDir;
using test::ToolRun;

std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

std::wstring NativePath(const char* path) {
    return Wide(QDir::toNativeSeparators(QString::fromUtf8(path)));
}

// The subsystem field of a program's PE header, or -1 when it has none.
int Subsystem(const char* path) {
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.read(4096);
    const auto u32 = [&](qsizetype at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    if (bytes.size() < 0x40 || !bytes.startsWith("MZ"))
        return -1;
    const qsizetype pe = u32(0x3C);
    // "PE\0\0", the 20-byte file header, then the optional header, whose
    // subsystem is at offset 68 in both its 32- and 64-bit forms.
    if (pe + 24 + 70 > bytes.size() || bytes.mid(pe, 4) != QByteArray("PE\0\0", 4))
        return -1;
    return static_cast<uint8_t>(bytes[pe + 24 + 68]) | static_cast<uint8_t>(bytes[pe + 24 + 69])
                                                           << 8;
}

TEST(WindowsPrograms, TheEditorIsAWindowProgramAndQfatoolAConsoleProgramBothWithIconAndVersion) {
    struct Program {
        const char* name;
        const char* path;
        int subsystem;
    } programs[] = {
        // Started from Explorer the editor opens no console, whose closing
        // would end it with unsaved changes and no question.
        {"qfaeditor", QFAEDITOR_PATH, IMAGE_SUBSYSTEM_WINDOWS_GUI},
        {"qfatool", QFATOOL_PATH, IMAGE_SUBSYSTEM_WINDOWS_CUI},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(Subsystem(p.path), p.subsystem);
        const std::wstring path = NativePath(p.path);
        HMODULE image = LoadLibraryExW(path.c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(image, nullptr);
        // IDI_ICON1: the icon Explorer shows and Qt gives the windows.
        EXPECT_NE(FindResourceW(image, L"IDI_ICON1", MAKEINTRESOURCEW(14)),
                  nullptr); // RT_GROUP_ICON
        FreeLibrary(image);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_GT(size, 0u) << "no version information";
        std::string info(size, '\0');
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        EXPECT_EQ(fixed->dwFileVersionMS,
                  static_cast<DWORD>(QFA_VERSION_MAJOR << 16 | QFA_VERSION_MINOR));
        wchar_t* text = nullptr;
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                                   reinterpret_cast<void**>(&text), &length));
        EXPECT_EQ(std::wstring(text), Wide(QFA_VERSION));
    }
}

// A console of the test's own, hidden, such as cmd gives the programs it
// starts, with the code page of a Western Windows; the test reads its screen
// back as characters.
class Console {
public:
    Console() {
        for (DWORD i = 0; i < 3; ++i)
            saved_[i] = GetStdHandle(kStd[i]);
        FreeConsole();
        if (!AllocConsole())
            return;
        ShowWindow(GetConsoleWindow(), SW_HIDE);
        SetConsoleOutputCP(437);
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        screen_ =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
        // Wide enough that no line of the test wraps.
        SetConsoleScreenBufferSize(screen_, {300, 100});
    }
    ~Console() {
        if (screen_ != INVALID_HANDLE_VALUE)
            CloseHandle(screen_);
        FreeConsole();
        for (DWORD i = 0; i < 3; ++i)
            SetStdHandle(kStd[i], saved_[i]);
    }
    bool ready() const { return screen_ != INVALID_HANDLE_VALUE; }

    // Runs qfatool in `folder` with its output and errors on the console;
    // its exit code, or -1.
    int qfatool(const std::wstring& arguments, const std::wstring& folder) {
        std::wstring line = L"\"" + NativePath(QFATOOL_PATH) + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = startup.hStdError = screen_;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            folder.c_str(), &startup, &process))
            return -1;
        DWORD code = static_cast<DWORD>(-1);
        if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return static_cast<int>(code);
    }

    // The characters on the screen up to the cursor's line, each line with
    // its trailing blanks cut.
    std::wstring text() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!GetConsoleScreenBufferInfo(screen_, &info))
            return {};
        std::wstring all;
        std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            DWORD read = 0;
            ReadConsoleOutputCharacterW(screen_, row.data(), info.dwSize.X, {0, y}, &read);
            std::wstring line = row.substr(0, read);
            line.erase(line.find_last_not_of(L' ') + 1);
            all += line + L"\n";
        }
        return all;
    }

private:
    static constexpr DWORD kStd[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE saved_[3] = {};
    HANDLE screen_ = INVALID_HANDLE_VALUE;
};

TEST(WindowsPrograms, QfatoolShowsANonAsciiNameOnAConsoleAndWritesUtf8ToAPipe) {
    TempDir dir;
    const QString name = QString::fromUtf8("выход ü.qfa");
    dir.write("good.qfa", "1 0 0 0\nENDFILE");
    QFile::copy(QString::fromStdString(dir.path("good.qfa")),
                QString::fromStdString(dir.path()) + "/" + name);
    dir.write("bad.qfa", "1 x 0 0");
    QFile::rename(QString::fromStdString(dir.path("bad.qfa")),
                  QString::fromStdString(dir.path()) + "/bad " + name);
    const std::wstring folder = Wide(QString::fromStdString(dir.path()));
    const QString reason = "'x' is not a valid floating point value";

    {
        Console console;
        ASSERT_TRUE(console.ready());
        EXPECT_EQ(console.qfatool(L"info \"" + Wide(name) + L"\"", folder), 0);
        EXPECT_EQ(console.qfatool(L"info \"bad " + Wide(name) + L"\"", folder), 1);
        const std::wstring shown = console.text();
        EXPECT_NE(shown.find(L"{\"kind\":\"animation\""), std::wstring::npos)
            << QString::fromStdWString(shown).toStdString();
        EXPECT_NE(shown.find(Wide("bad " + name + ":1: " + reason)), std::wstring::npos)
            << QString::fromStdWString(shown).toStdString();
    }

    // Into a pipe, as a script reads them: the bytes, UTF-8.
    const ToolRun good = Qfatool({"info", name.toStdString()}, dir.path());
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_EQ(good.out.rfind("{\"kind\":\"animation\"", 0), 0u) << good.out;
    const ToolRun bad = Qfatool({"info", ("bad " + name).toStdString()}, dir.path());
    EXPECT_EQ(bad.err, ("bad " + name + ":1: " + reason + "\n").toStdString());
}

} // namespace
} // namespace qfa

#endif
