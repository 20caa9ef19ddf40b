// The reading of a command's options, one rule for the commands that take
// flags and options with a value.

#include "Commands.h"

#include "platform/Conversions.h"

#include <algorithm>

namespace qfatool {

std::optional<std::string> CommandLine::text(std::string_view option) const {
    const auto found = texts.find(option);
    return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::optional<int32_t> CommandLine::number(std::string_view option) const {
    const auto found = numbers.find(option);
    return found == numbers.end() ? std::nullopt : std::optional<int32_t>(found->second);
}

// Reads the arguments in one pass. Each argument is either a flag, an option that takes the next
// argument as its value, or an operand. Text starting with '-' that is longer than one character
// and not a known name is refused; a lone "-" is an operand.
std::optional<CommandLine> ReadCommandLine(const Args& args, const std::string& prefix,
                                           const OptionNames& names) {
    auto among = [](const std::vector<std::string_view>& list, const std::string& a) {
        return std::find(list.begin(), list.end(), a) != list.end();
    };
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (among(names.flags, a)) {
            // Flags go into a set, so a repeated flag is accepted without complaint.
            line.flags.insert(a);
            continue;
        }
        const bool number = among(names.numbers, a);
        if (!number && !among(names.texts, a)) {
            if (a.size() > 1 && a[0] == '-') {
                PrintError(prefix + "unknown option '" + a + "' (see qfatool --help)");
                return std::nullopt;
            }
            line.operands.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            PrintError(prefix + a + " needs a value (see qfatool --help)");
            return std::nullopt;
        }
        // Both maps are checked, so "--from 3 --from 4" is refused as given twice.
        if (line.texts.contains(a) || line.numbers.contains(a)) {
            PrintError(prefix + a + " given twice");
            return std::nullopt;
        }
        // The value is taken before any check on its first character, so "--from -1" reads -1 as
        // the value, not as an unknown option.
        const std::string& value = args[++i];
        if (!number) {
            line.texts.emplace(a, value);
            continue;
        }
        const std::optional<int32_t> whole = qfa::ParseInt(value);
        if (!whole) {
            PrintError(prefix + a + ": '" + value + "' is not a whole number");
            return std::nullopt;
        }
        line.numbers.emplace(a, *whole);
    }
    return line;
}

} // namespace qfatool
