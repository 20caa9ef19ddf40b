// The window tests run on Qt's offscreen platform inside one application.

#include "forms/UserSettings.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string_view>

namespace qfa::test {
// The editor run by the crash recovery test, to be killed (CrashRecoveryTest.cpp).
int RunEditChild(const QStringList& arguments);
#ifdef _WIN32
// The windows on Qt's own Windows platform (WindowsDesktopTest.cpp).
int RunDesktopChild(const QStringList& arguments);
#endif
} // namespace qfa::test

namespace {
// The offscreen platform says so whenever a window is raised; nothing to see.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains("does not support raise()") ||
        message.contains("does not support grabbing") || message.contains("XDG_RUNTIME_DIR"))
        return;
    fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
} // namespace

int main(int argc, char** argv) {
    const bool desktopChild = argc > 1 && std::string_view(argv[1]) == "--desktop-child";
    if (!desktopChild)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    // Never the user's own settings, in any test or child editor.
    QTemporaryDir settings;
    qfa::SetUserSettingsFile(settings.filePath("user settings.ini"));
    if (app.arguments().value(1) == "--edit-child")
        return qfa::test::RunEditChild(app.arguments());
#ifdef _WIN32
    if (desktopChild)
        return qfa::test::RunDesktopChild(app.arguments());
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
