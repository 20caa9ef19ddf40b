/*
 * Holds the output side shared by the commands. Messages go to standard error through PrintError.
 * ClaimOutput refuses an output path that is the same file as any input, before anything is loaded
 * or written. SaveOutput writes a document, and WriteOutput writes ready bytes through an atomic
 * file write. JsonText turns file bytes into a quoted JSON string.
 */
#include "Commands.h"

#include "document/TextFormat.h"
#include "platform/AtomicFile.h"
#include "platform/CommandLine.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <QString>

#include <cstdio>

namespace qfatool {

void PrintError(const std::string& text) {
    // Control characters in file names or values are shown visibly rather than written raw to the
    // terminal.
    qfa::WriteStandardError(qfa::ShowControlCharacters(text) + "\n");
}

void PrintOutput(std::string_view text) {
    qfa::WriteStandardOutput(text);
}

void PrintLoadError(const std::string& file, long long line, const std::string& text) {
    PrintError(file + ":" + std::to_string(line) + ": " + text);
}

std::optional<Output> ClaimOutput(const std::string& command, const std::string& outRole,
                                  const std::string& out, const std::vector<Input>& inputs) {
    // The first input that is the same file as OUT stops the command. Its role and path are named
    // in the message.
    for (const Input& input : inputs)
        if (qfa::SameFile(out, input.path)) {
            PrintError("qfatool " + command + ": " + outRole + " '" + out + "' is " + input.role +
                       " '" + input.path + "'; writing it would destroy an input, so nothing " +
                       "was written");
            return std::nullopt;
        }
    return Output(out);
}

int SaveOutput(const Output& out, const qfa::Document& document) {
    try {
        // A failed save becomes one printed line and exit status 1.
        qfa::SaveObjectFile(document, out.path());
    } catch (const qfa::Error& e) {
        PrintError(e.text());
        return 1;
    }
    return 0;
}

void WriteOutput(const Output& out, std::string_view bytes) {
    // No exception is caught here; callers such as render catch qfa::Error themselves.
    qfa::WriteFileAtomically(out.path(), bytes);
}

std::string JsonText(std::string_view bytes) {
    const QString text = qfa::DecodeText(bytes);
    std::string out = "\"";
    // The reserve is the byte count plus the two quotes. Escapes and multi-byte characters can
    // still make the result longer.
    out.reserve(bytes.size() + 2);
    for (qsizetype i = 0; i < text.size();) {
        const char16_t u = text[i].unicode();
        // Characters from 128 up are copied as UTF-8 in whole runs, so both halves of a surrogate
        // pair are converted together.
        if (u >= 128) { // a run of other characters, surrogate pairs kept together
            qsizetype end = i;
            while (end < text.size() && text[end].unicode() >= 128)
                ++end;
            const QByteArray utf8 = text.mid(i, end - i).toUtf8();
            out.append(utf8.constData(), static_cast<size_t>(utf8.size()));
            i = end;
            continue;
        }
        if (u == '"' || u == '\\') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u < 32 || u == 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(u));
            out += buf;
        } else {
            out += static_cast<char>(u);
        }
        ++i;
    }
    return out + "\"";
}

} // namespace qfatool
