// normalize and info: the text reader and writer on their own.

#include "Commands.h"

#include "document/TextFormat.h"
#include "platform/Errors.h"
#include "platform/LineReader.h"

#include <cstdio>
#include <string>

namespace qfatool {

bool LoadDocument(const std::string& in, qfa::Document& document, qfa::LoadMode mode) {
    qfa::ResetForLoad(document, mode);
    qfa::LineReader reader(qfa::kMaxLineLength);
    if (!reader.open(in)) {
        if (reader.notRegularFile())
            PrintError(in + ": not a regular file");
        else
            PrintError(in + ": Could not open file! (" + reader.errorString() + ")");
        return false;
    }
    try {
        qfa::ReadObjectText(reader, document, mode);
    } catch (const qfa::LoadError& e) {
        PrintLoadError(in, e.line(), e.text());
        return false;
    } catch (const qfa::Error& e) {
        PrintError(in + ": " + e.text());
        return false;
    }
    // Not an error (an empty file reads as one empty frame), but worth a word.
    if (mode == qfa::LoadMode::Document && qfa::MaxPointCount(document) == 0 &&
        document.fileConstraints.empty())
        PrintError(in + ": warning: no points and no bones; read as " +
                   std::to_string(document.frames.size()) + " empty frame" +
                   (document.frames.size() == 1 ? "" : "s"));
    return true;
}

int Normalize(const Args& args) {
    if (args.size() != 2) {
        PrintError("qfatool normalize: expected IN OUT (see qfatool --help)");
        return 1;
    }
    // OUT may be IN itself: IN is read whole before OUT is written.
    const std::optional<Output> out = ClaimOutput("normalize", "OUT", args[1], {});
    qfa::Document document;
    if (!LoadDocument(args[0], document))
        return 1;
    return SaveOutput(*out, document);
}

namespace {

// One JSON line describing a document read from `in`.
std::string InfoLine(const std::string& in, const qfa::Document& document) {
    std::string json = "{\"kind\":\"";
    json += qfa::IsAnimationPath(in) ? "animation" : "object";
    json += "\",\"frames\":" + std::to_string(document.frames.size()) + ",\"points\":[";
    for (size_t f = 0; f < document.frames.size(); ++f) {
        if (f)
            json += ',';
        json += std::to_string(document.frames[f].size());
    }
    json += "],\"constraints\":[";
    for (size_t i = 0; i < document.fileConstraints.size(); ++i) {
        if (i)
            json += ',';
        json += std::to_string(document.fileConstraints[i]);
    }
    json += "],\"ragged\":";
    json += qfa::IsRagged(document) ? "true" : "false";
    json += "}\n";
    return json;
}

} // namespace

// Several files give one line each, in order; a file that cannot be read gives
// its error line instead, and the others are still described.
int Info(const Args& args) {
    if (args.empty()) {
        PrintError("qfatool info: expected IN... (see qfatool --help)");
        return 1;
    }
    int status = 0;
    for (const std::string& in : args) {
        qfa::Document document;
        if (!LoadDocument(in, document)) {
            status = 1;
            continue;
        }
        const std::string json = InfoLine(in, document);
        PrintOutput(json);
    }
    return status;
}

} // namespace qfatool
