/*
 * Turns arguments into checked option values. The Add methods declare options through Declare,
 * Parse matches arguments against them and stores accepted values as text, and the getters convert
 * that text, or the default, when asked. Mistakes by the user make Parse return false with a
 * message in `error`; mistakes by the program, such as asking for an undeclared option, throw
 * std::logic_error. Values should be read only after Parse has returned true.
 */
#include "engine/app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

// Lets the program write "mobile" or "--mobile" for the same option; names are stored without the
// dashes.
std::string_view Bare(std::string_view name) {
    if (name.substr(0, 2) == "--") name.remove_prefix(2);
    return name;
}

std::string Dashed(std::string_view name) {
    return "--" + std::string(name);
}

// The whole text must be the number: "12x", " 12", "+12" and values too big for long long are all
// refused.
bool ParseInteger(std::string_view text, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseNumber(const std::string& text, double& out) {
    // Not from_chars: the web build's library lacks it for floating point. Always '.' as the point.
    std::istringstream in(text);
    // The classic locale keeps "0.5" readable whatever the user's locale uses as its decimal
    // point. With noskipws and the end check, " 1" and "1 " are refused.
    in.imbue(std::locale::classic());
    in >> std::noskipws >> out;
    return !text.empty() && in && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
}

std::string FormatNumber(double v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

// " from 0 to 10", " of at least 0", " of at most 10" or nothing.
std::string Range(bool hasMin, const std::string& min, bool hasMax, const std::string& max) {
    if (hasMin && hasMax) return " from " + min + " to " + max;
    if (hasMin) return " of at least " + min;
    if (hasMax) return " of at most " + max;
    return {};
}

std::string Join(const std::vector<std::string>& items, const char* separator) {
    std::string s;
    for (const auto& i : items)
        s += (s.empty() ? "" : separator) + i;
    return s;
}

} // namespace

CommandLine::CommandLine(std::string programName, std::string summaryText)
    : program(std::move(programName)), summary(std::move(summaryText)) {}

// Checks the name and appends a blank option for the Add method to fill. The reference points into
// the `options` vector, so it must not be kept past the next declaration.
CommandLine::Option& CommandLine::Declare(std::string_view name, Kind kind) {
    std::string_view bare = Bare(name);
    // Parse cuts an argument at its first '=', so a name containing one could never be matched. A
    // leading dash left after Bare, as in "---x", is refused too.
    if (bare.empty() || bare.find('=') != std::string_view::npos || bare.front() == '-')
        throw std::logic_error("CommandLine: '" + std::string(name) + "' is not an option name");
    if (bare == "help") throw std::logic_error("CommandLine: '--help' is built in");
    if (FindOption(bare)) throw std::logic_error("CommandLine: option '" + Dashed(bare) + "' declared twice");
    Option o;
    o.name = std::string(bare);
    o.kind = kind;
    options.push_back(std::move(o));
    return options.back();
}

void CommandLine::AddFlag(std::string_view name, std::string helpText) {
    Declare(name, Kind::Flag).help = std::move(helpText);
}

void CommandLine::AddText(std::string_view name, std::string valueName, std::string helpText,
                          std::string defaultValue) {
    Option& o = Declare(name, Kind::Text);
    o.valueName = std::move(valueName);
    o.help = std::move(helpText);
    o.defaultValue = std::move(defaultValue);
}

// The default is kept as text, like a value from the command line, so help and the getters treat
// both alike. It is not checked against min and max here or in Parse.
void CommandLine::AddInteger(std::string_view name, std::string valueName, std::string helpText,
                             long long defaultValue, long long min, long long max) {
    Option& o = Declare(name, Kind::Integer);
    o.valueName = std::move(valueName);
    o.help = std::move(helpText);
    o.defaultValue = std::to_string(defaultValue);
    o.minInt = min;
    o.maxInt = max;
}

void CommandLine::AddNumber(std::string_view name, std::string valueName, std::string helpText,
                            double defaultValue, double min, double max) {
    Option& o = Declare(name, Kind::Number);
    o.valueName = std::move(valueName);
    o.help = std::move(helpText);
    o.defaultValue = FormatNumber(defaultValue);
    o.minNumber = min;
    o.maxNumber = max;
}

void CommandLine::AddChoice(std::string_view name, std::string valueName, std::vector<std::string> choices,
                            std::string helpText, std::string defaultValue) {
    Option& o = Declare(name, Kind::Choice);
    o.valueName = std::move(valueName);
    o.help = std::move(helpText);
    o.choices = std::move(choices);
    o.defaultValue = std::move(defaultValue);
}

// `check` decides whether a value is accepted and `expected` completes the message "option '--x'
// expects ...". The default does not pass through `check`.
void CommandLine::AddCustom(std::string_view name, std::string valueName, std::string helpText,
                            std::string defaultValue, std::string expected, Check check) {
    Option& o = Declare(name, Kind::Custom);
    o.valueName = std::move(valueName);
    o.help = std::move(helpText);
    o.defaultValue = std::move(defaultValue);
    o.expected = std::move(expected);
    o.check = std::move(check);
}

// Expects the name without dashes and returns nullptr when there is none, since an unknown name
// typed by the user is an ordinary mistake. Find is the counterpart for names the program asks
// for, and throws.
CommandLine::Option* CommandLine::FindOption(std::string_view name) {
    for (Option& o : options)
        if (o.name == name) return &o;
    return nullptr;
}

const CommandLine::Option& CommandLine::Find(std::string_view name, const char* asking) const {
    std::string_view bare = Bare(name);
    for (const Option& o : options)
        if (o.name == bare) return o;
    throw std::logic_error(std::string("CommandLine::") + asking + ": option '" + Dashed(bare) +
                           "' was not declared");
}

// Tests one value against its option's kind and writes `error` only when it refuses. The getters
// rely on this test having been passed.
bool CommandLine::Validate(const Option& o, const std::string& value) {
    const std::string prefix = "option '" + Dashed(o.name) + "' expects ";
    const std::string got = ", got '" + value + "'";
    switch (o.kind) {
    case Kind::Flag:
    case Kind::Text:
        return true;
    case Kind::Integer: {
        long long v = 0;
        if (ParseInteger(value, v) && v >= o.minInt && v <= o.maxInt) return true;
        // A bound equal to the type's own limit is left out of the message: with min 0 and no real
        // maximum, -3 gives "expects a whole number of at least 0, got '-3'".
        error = prefix + "a whole number" +
                Range(o.minInt != std::numeric_limits<long long>::min(), std::to_string(o.minInt),
                      o.maxInt != std::numeric_limits<long long>::max(), std::to_string(o.maxInt)) +
                got;
        return false;
    }
    case Kind::Number: {
        double v = 0;
        if (ParseNumber(value, v) && v >= o.minNumber && v <= o.maxNumber) return true;
        error = prefix + "a number" +
                Range(o.minNumber != -std::numeric_limits<double>::max(), FormatNumber(o.minNumber),
                      o.maxNumber != std::numeric_limits<double>::max(), FormatNumber(o.maxNumber)) +
                got;
        return false;
    }
    case Kind::Choice:
        if (std::find(o.choices.begin(), o.choices.end(), value) != o.choices.end()) return true;
        error = prefix + "one of " + Join(o.choices, ", ") + got;
        return false;
    case Kind::Custom:
        // A custom option without a check refuses every value.
        if (o.check && o.check(value)) return true;
        error = prefix + o.expected + got;
        return false;
    }
    return false;
}

// Skips argv[0], the program's name. A null entry becomes an empty string, which the other Parse
// then refuses.
bool CommandLine::Parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    return Parse(args);
}

bool CommandLine::Parse(const std::vector<std::string>& args) {
    // Everything from an earlier call is cleared, so the same object can parse again. The
    // declarations and defaults stay.
    error.clear();
    help = false;
    for (Option& o : options) {
        o.given = false;
        o.value.clear();
    }
    // Help wins over everything else on the line, mistakes included.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            // Returns true with no option marked as given, so the caller has to look at the help
            // request before using values. The scan does not know which arguments are values, so
            // "-h" after a text option also asks for help.
            help = true;
            return true;
        }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg[0] != '-') {
            error = "unexpected argument '" + arg + "'; see --help";
            return false;
        }
        if (arg[1] != '-') {
            error = "unknown option '" + arg + "'; see --help";
            return false;
        }
        // For "--screen=1280x720" the '=' is at 8, so the name is the 6 characters from position
        // 2, "screen", and the value is the rest. Only the first '=' splits: "--title=a=b" gives
        // the value "a=b".
        size_t eq = arg.find('=');
        std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        Option* o = FindOption(name);
        if (!o) {
            error = "unknown option '" + Dashed(name) + "'; see --help";
            return false;
        }
        if (o->kind == Kind::Flag) {
            // A flag is refused with any '=', so "--mobile=false" is an error rather than a flag
            // that is quietly on.
            if (eq != std::string::npos) {
                error = "option '" + Dashed(name) + "' takes no value, got '" + arg.substr(eq + 1) + "'";
                return false;
            }
            o->given = true;
            continue;
        }
        // Without '=', the next argument is the value unless it starts with "--", so "--frames
        // --mobile" reports a missing value instead of swallowing the option. A single dash is let
        // through for negative numbers such as "-5". A value that really starts with "--" needs
        // the '=' form.
        std::string value;
        if (eq != std::string::npos)
            value = arg.substr(eq + 1);
        else if (i + 1 < args.size() && args[i + 1].substr(0, 2) != "--")
            value = args[++i];
        // Catches a missing value, "--name=" and an empty next argument alike, so an option cannot
        // be given as empty text.
        if (value.empty()) {
            error = "option '" + Dashed(name) + "' needs a value (" + o->valueName + "); see --help";
            return false;
        }
        // Each occurrence is checked, so a bad value fails the parse even when a later repeat
        // would have replaced it.
        if (!Validate(*o, value)) return false;
        o->given = true;
        o->value = std::move(value); // the last of repeated options wins
    }
    return true;
}

// Collects all rows first, because the left column's width is known only after the last one. With
// "-h, --help" (10 characters) and "--screen WxH" (12) the width is 12, so the first row gets 4
// spaces and the second 2.
std::string CommandLine::HelpText() const {
    std::vector<std::pair<std::string, std::string>> rows;
    rows.emplace_back("-h, --help", "show this help and exit");
    for (const Option& o : options) {
        std::string left = Dashed(o.name);
        if (o.kind != Kind::Flag) left += " " + o.valueName;
        std::string right = o.help;
        if (o.kind == Kind::Choice)
            right += (right.empty() ? "" : "; ") + std::string("one of ") + Join(o.choices, ", ");
        if (o.kind != Kind::Flag && !o.defaultValue.empty()) right += " (default: " + o.defaultValue + ")";
        rows.emplace_back(std::move(left), std::move(right));
    }
    size_t width = 0;
    for (const auto& r : rows)
        width = std::max(width, r.first.size());
    std::string out = "Usage: " + program + " [options]\n";
    if (!summary.empty()) out += summary + (summary.back() == '\n' ? "" : "\n");
    out += "\nOptions:\n";
    for (const auto& r : rows)
        out += "  " + r.first + std::string(width - r.first.size() + 2, ' ') + r.second + "\n";
    return out;
}

bool CommandLine::Given(std::string_view name) const {
    return Find(name, "Given").given;
}

bool CommandLine::GetFlag(std::string_view name) const {
    const Option& o = Find(name, "GetFlag");
    if (o.kind != Kind::Flag)
        throw std::logic_error("CommandLine::GetFlag: '" + Dashed(o.name) + "' takes a value");
    return o.given;
}

// Works for every kind that takes a value and returns its text unconverted. The reference leads
// into the option itself, so copy the text if it must outlast the next Parse or this object.
const std::string& CommandLine::GetText(std::string_view name) const {
    const Option& o = Find(name, "GetText");
    if (o.kind == Kind::Flag)
        throw std::logic_error("CommandLine::GetText: '" + Dashed(o.name) + "' is a flag");
    return o.given ? o.value : o.defaultValue;
}

long long CommandLine::GetInteger(std::string_view name) const {
    const Option& o = Find(name, "GetInteger");
    if (o.kind != Kind::Integer)
        throw std::logic_error("CommandLine::GetInteger: '" + Dashed(o.name) + "' is not a whole number");
    long long v = 0;
    // The result needs no test for a given value, because Validate accepted the same text with the
    // same function.
    ParseInteger(o.given ? o.value : o.defaultValue, v);
    return v;
}

double CommandLine::GetNumber(std::string_view name) const {
    const Option& o = Find(name, "GetNumber");
    // Whole-number options are allowed too, since their text also reads as a double.
    if (o.kind != Kind::Number && o.kind != Kind::Integer)
        throw std::logic_error("CommandLine::GetNumber: '" + Dashed(o.name) + "' is not a number");
    double v = 0;
    ParseNumber(o.given ? o.value : o.defaultValue, v);
    return v;
}

} // namespace engine
