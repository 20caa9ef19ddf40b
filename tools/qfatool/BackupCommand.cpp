// backup make, list and extract: the editor's backup archive without its windows.

#include "Commands.h"

#include "document/BackupArchive.h"
#include "document/TextFormat.h"
#include "platform/Conversions.h"
#include "platform/Errors.h"
#include "platform/LineReader.h"
#include "platform/Paths.h"

#include <cstdio>
#include <optional>
#include <string>

namespace qfatool {

namespace {

// Runs the backup subcommand's three actions on the editor's backup archive: building one from a
// game folder and a file list, listing its records as JSON lines, and extracting one record to a
// document file. Backup picks Make, List or Extract by the first word and the argument count. Make
// and Extract claim every output through ClaimOutput before anything is read or written, and
// return kOutputIsInput when an output would replace an input. List reads the whole archive
// through Open, while Extract reads only the chosen record. A thrown qfa::Error is printed as one
// line and gives exit status 1.
const char kUsage[] = "qfatool backup: expected make GAMEDIR FILESTXT OUT, list ARCHIVE or "
                      "extract ARCHIVE K OUT (see qfatool --help)";

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

int Make(const std::string& gameDirArg, const std::string& filesTxt, const std::string& out) {
    std::vector<std::string> fileList;
    // A FILESTXT that does not exist falls through to ReadAllLines, which fails and reports "Could
    // not open file!".
    if (qfa::FileExists(filesTxt) && !qfa::IsRegularFile(filesTxt)) {
        PrintError(filesTxt + ": not a regular file");
        return 1;
    }
    if (!qfa::ReadAllLines(filesTxt, fileList)) {
        PrintError(filesTxt + ": Could not open file!");
        return 1;
    }
    std::string gameDir = gameDirArg;
    // Ends GAMEDIR with a separator so that AnimationFilePath can join it with list entries; an
    // empty GAMEDIR stays empty.
    if (!gameDir.empty() && !qfa::IsPathSeparator(gameDir.back()))
        gameDir += qfa::kPathSeparator;
    // Neither the archive nor its list may replace what the backup reads, nor
    // a file that is not an archive.
    std::vector<Input> inputs = {{"FILESTXT", filesTxt}};
    // Only entries from kFirstAnimationEntry on become game-file inputs; earlier list lines are
    // not guarded against being overwritten.
    for (size_t i = qfa::kFirstAnimationEntry; i < fileList.size(); ++i)
        inputs.push_back({"the game file", qfa::AnimationFilePath(gameDir, fileList[i])});
    const std::string listPath = qfa::BackupListPath(out);
    const std::optional<Output> archive = ClaimOutput("backup make", "OUT", out, inputs);
    // The short-circuit claims the list path only after the archive claim succeeds, so at most one
    // clash is reported.
    if (!archive || !ClaimOutput("backup make", "its list", listPath, inputs))
        return kOutputIsInput;
    // This runs after both claims, so an output that is also an input is reported as such rather
    // than as a foreign file.
    if (const std::string why = qfa::NotABackupArchive(out); !why.empty()) {
        PrintError("qfatool backup make: OUT '" + out + "' is there and is not a backup archive (" +
                   why + "); it is not replaced, so nothing was written");
        return kOutputIsInput;
    }
    // A file that cannot be opened is archived as the reset document, as the
    // editor does; one that does not read through stops the backup.
    std::string current;
    // current records the path before anything can throw, so the LoadError handler names the file
    // being read. The reset comes first, so a file that fails to open is archived as the reset
    // document.
    const auto load = [&](const std::string& path, qfa::Document& document) {
        current = path;
        qfa::ResetForLoad(document, qfa::LoadMode::Document);
        qfa::LineReader reader(qfa::kMaxLineLength);
        if (!reader.open(path)) {
            PrintError("warning: " + path + ": Could not open file! (" + reader.errorString() +
                       "); archived as one frame with no points");
            return;
        }
        qfa::ReadObjectText(reader, document, qfa::LoadMode::Document);
    };
    try {
        qfa::Document document;
        // This callback only warns, so the backup goes on with that entry archived empty.
        qfa::MakeBackupArchive(archive->path(), gameDir, fileList, document, load,
                               [](const std::string& path) {
                                   PrintError("warning: " + path +
                                              ": Could not open file! (outside the game folder); "
                                              "archived as one frame with no points");
                               });
    } catch (const qfa::LoadError& e) {
        PrintLoadError(current, e.line(), e.text());
        return 1;
    } catch (const qfa::Error& e) {
        PrintError(e.text());
        return 1;
    }
    return 0;
}

// The archive read whole; nullopt after printing why it could not be.
std::optional<qfa::BackupReader> Open(const std::string& archive) {
    if (qfa::FileExists(archive) && !qfa::IsRegularFile(archive)) {
        PrintError(archive + ": not a regular file");
        return std::nullopt;
    }
    try {
        return qfa::BackupReader::FromFile(archive);
    } catch (const qfa::Error& e) {
        PrintError(e.text());
        return std::nullopt;
    }
}

int List(const std::string& archive) {
    const std::optional<qfa::BackupReader> reader = Open(archive);
    if (!reader)
        return 1;
    // A problem in the table fails the whole listing before any record is printed.
    if (!reader->tableProblem().empty()) {
        PrintError(archive + ": " + reader->tableProblem());
        return 1;
    }
    // The frame, point and constraint counts print as null when the record's header was not read;
    // bytes prints null when the size is unknown.
    const auto count = [](bool known, int32_t value) {
        return known ? std::to_string(value) : std::string("null");
    };
    for (size_t k = 0; k < reader->slotCount(); ++k) {
        const qfa::BackupRecordInfo info = reader->describe(k);
        std::string line = "{\"index\":" + std::to_string(info.index) +
                           ",\"offset\":" + std::to_string(info.offset) +
                           ",\"frames\":" + count(info.headerRead, info.frames) +
                           ",\"pointsPerFrame\":" + count(info.headerRead, info.pointsPerFrame) +
                           ",\"constraints\":" + count(info.headerRead, info.constraints) +
                           ",\"bytes\":" + (info.size ? std::to_string(*info.size) : "null") +
                           ",\"whole\":" + (info.whole ? "true" : "false");
        if (!info.whole)
            line += ",\"problem\":" + JsonString(info.problem);
        line += "}\n";
        PrintOutput(line);
    }
    return 0;
}

int Extract(const std::string& archive, const std::string& index, const std::string& out) {
    // The claim comes before K is parsed, so a clash exits 2 even when K is also bad.
    const std::optional<Output> output =
        ClaimOutput("backup extract", "OUT", out, {{"ARCHIVE", archive}});
    if (!output)
        return kOutputIsInput;
    const std::optional<int32_t> k = qfa::ParseInt(index);
    // The digit check also refuses what the parser may accept with a sign: '-0' parses to 0 but
    // fails here, and so does '+3'.
    if (!k || *k < 0 || index.find_first_not_of("0123456789") != std::string::npos) {
        PrintError("qfatool backup extract: K must be a record number counted from 0, not '" +
                   index + "'");
        return 1;
    }
    // The record alone is read, not the whole archive.
    qfa::Document document;
    std::string problem;
    try {
        // An empty returned problem means the record was read; a non-empty one is a damaged
        // record, reported without a throw.
        problem = qfa::ReadBackupRecord(archive, static_cast<size_t>(*k), document);
    } catch (const qfa::Error& e) {
        PrintError(e.text());
        return 1;
    }
    if (!problem.empty()) {
        PrintError(archive + ": " + problem);
        return 1;
    }
    return SaveOutput(*output, document);
}

} // namespace

int Backup(const Args& args) {
    // With no arguments, sub is empty and matches nothing, so the usage line is printed.
    const std::string sub = args.empty() ? std::string() : args[0];
    if (sub == "make" && args.size() == 4)
        return Make(args[1], args[2], args[3]);
    if (sub == "list" && args.size() == 2)
        return List(args[1]);
    if (sub == "extract" && args.size() == 4)
        return Extract(args[1], args[2], args[3]);
    PrintError(kUsage);
    return 1;
}

} // namespace qfatool
