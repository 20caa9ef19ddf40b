#pragma once
// The subcommands of qfatool. Each takes its own arguments (after the
// subcommand's name) and returns the exit code: 0 on success, 1 on failure,
// with one line on stderr saying what failed.

#include "document/Document.h"
#include "document/TextFormat.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qfatool {

using Args = std::vector<std::string>;

int Normalize(const Args& args);
int Info(const Args& args);
int Render(const Args& args);
int Backup(const Args& args);
int Check(const Args& args); // exit 2 for bad usage
int Export(const Args& args);
int Tween(const Args& args);
int Frames(const Args& args);
int ImportBvh(const Args& args);

// Reads IN as the editor does: in document mode as it opens a file, in
// skeleton mode (the bone list only) as it reads objects/trovak.qf. On failure
// prints one line ("IN: Could not open file! (reason)", "IN: not a regular
// file" or "IN:LINE: message") and returns false.
bool LoadDocument(const std::string& in, qfa::Document& document,
                  qfa::LoadMode mode = qfa::LoadMode::Document);

// A command's words after its name: operands, and options of three kinds:
// flags, options with a text and options with a whole number.
struct CommandLine {
    std::vector<std::string> operands;
    std::set<std::string, std::less<>> flags;
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, int32_t, std::less<>> numbers;

    bool has(std::string_view flag) const { return flags.contains(flag); }
    std::optional<std::string> text(std::string_view option) const;
    std::optional<int32_t> number(std::string_view option) const;
};
struct OptionNames {
    std::vector<std::string_view> flags, texts, numbers;
};
// Reads args in order. On the first mistake (an unknown option, an option
// without its value or given twice, a number that is not whole) prints one
// line starting with `prefix` ("qfatool tween: ") and returns nothing.
std::optional<CommandLine> ReadCommandLine(const Args& args, const std::string& prefix,
                                           const OptionNames& names);

// Prints one line to stderr; control characters in it are shown as \xNN so
// that the message stays on one line.
void PrintError(const std::string& text);
// Prints text to stdout as it is; on a Windows console as its characters.
void PrintOutput(std::string_view text);
// "<file>:<line>: <text>" for an error met while reading a file.
void PrintLoadError(const std::string& file, long long line, const std::string& text);

// An input of a command, by the name its usage gives it ("ANIM", "FILESTXT").
struct Input {
    std::string role;
    std::string path;
};
// The exit status of a command whose output would replace one of its inputs.
inline constexpr int kOutputIsInput = 2;

// A file a command may write. Only ClaimOutput makes one, so every command
// that writes goes through the one rule that an output never replaces an
// input; the writers below take nothing else.
class Output {
public:
    const std::string& path() const { return path_; }

private:
    explicit Output(std::string path) : path_(std::move(path)) {}
    friend std::optional<Output> ClaimOutput(const std::string& command, const std::string& outRole,
                                             const std::string& out,
                                             const std::vector<Input>& inputs);
    std::string path_;
};

// The one rule for every output of every command: when out names one of the
// inputs (the same file by another name, through a symbolic link or a hard
// link too), prints one line naming both ("qfatool tween: OUT 'x' is ANIM 'y':
// ...") and returns nothing; the command then exits with kOutputIsInput and
// writes nothing. outRole is how the line names out ("OUT", "its list").
// A command that may write onto its own input (normalize reads it whole
// first) passes no inputs, and says why.
std::optional<Output> ClaimOutput(const std::string& command, const std::string& outRole,
                                  const std::string& out, const std::vector<Input>& inputs);

// Writes the document in the editor's layout of out's kind, as the last step
// of a command: on failure prints the reason in one line. Returns the
// command's exit status, 0 or 1.
int SaveOutput(const Output& out, const qfa::Document& document);
// The bytes as the whole of out, replaced in one step; throws qfa::Error.
void WriteOutput(const Output& out, std::string_view bytes);

// Text from a file or a path as a JSON string in quotes: decoded as the editor
// shows it (UTF-8 when valid, else the game's 8-bit code page), written as
// UTF-8 with quotes, backslashes and control characters escaped.
std::string JsonText(std::string_view bytes);

} // namespace qfatool
