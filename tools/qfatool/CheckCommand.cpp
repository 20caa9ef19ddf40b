// check: every file the editor reads from a game folder, with one JSON line
// per problem found.

#include "Commands.h"

#include "document/GameCheck.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <string>

namespace qfatool {

namespace {

const char kUsage[] = "qfatool check: expected GAMEDIR FILESTXT (see qfatool --help)";

// The editor loads the body-part pictures as BMP and nothing else.
std::string BitmapProblem(const std::string& path) {
    const QString fsPath = qfa::ToFsPath(path);
    const QFileInfo info(fsPath);
    // A pipe or a device would block the reader or never end.
    if (info.exists() && !info.isFile())
        return "Cannot load the bitmap: not a regular file";
    QImageReader reader(fsPath, "BMP");
    QImage image;
    if (reader.read(&image))
        return {};
    return "Cannot load the bitmap: the file is missing or is not a readable bitmap (" +
           qfa::EncodeText(reader.errorString()) + ")";
}

const char* SeverityName(qfa::Severity severity) {
    switch (severity) {
    case qfa::Severity::Error:
        return "error";
    case qfa::Severity::Warning:
        return "warning";
    default:
        return "info";
    }
}

} // namespace

int Check(const Args& args) {
    for (const std::string& a : args)
        if (a.size() > 1 && a[0] == '-') {
            PrintError("qfatool check: unknown option '" + a + "' (see qfatool --help)");
            return 2;
        }
    if (args.size() != 2) {
        PrintError(kUsage);
        return 2;
    }
    const std::string& gameDir = args[0];
    if (!QFileInfo(qfa::ToFsPath(gameDir)).isDir()) {
        PrintError("qfatool check: GAMEDIR '" + gameDir + "' is not a folder");
        return 2;
    }

    // Each finding is printed as it comes, so nothing gathers in memory.
    size_t errors = 0, warnings = 0;
    std::string out;
    const size_t filesChecked =
        qfa::CheckGame(gameDir, args[1], BitmapProblem, [&](const qfa::Finding& f) {
            // The count of all found, those not listed too.
            errors += f.severity == qfa::Severity::Error ? f.count : 0;
            warnings += f.severity == qfa::Severity::Warning ? f.count : 0;
            out = "{\"file\": " + JsonText(f.file);
            if (f.line > 0)
                out += ", \"line\": " + std::to_string(f.line);
            out += ", \"severity\": \"";
            out += SeverityName(f.severity);
            out += "\", \"message\": " + JsonText(f.message) + "}\n";
            PrintOutput(out);
        });
    std::fflush(stdout);
    const std::string summary = std::to_string(filesChecked) + " files checked, " +
                                std::to_string(errors) + " errors, " + std::to_string(warnings) +
                                " warnings\n";
    std::fwrite(summary.data(), 1, summary.size(), stderr);
    return errors > 0 ? 1 : 0;
}

} // namespace qfatool
