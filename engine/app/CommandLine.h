#pragma once
// Command-line options for the executables: declare them (a flag, or an option with a typed value and
// help text), parse argv, read the values. --help (or -h) is always there and its text is generated
// from the declarations. Parse stops at the first problem and names it:
//   unknown option '--foo'; see --help
//   option '--frames' needs a value (N); see --help
//   option '--frames' expects a whole number from 0 to 100, got 'lots'
// Options are written "--name value" or "--name=value". Names may be given with or without the
// leading "--" everywhere. Declaring a name twice, or reading one that was never declared (or with
// the wrong type), is a programmer error and throws std::logic_error.
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CommandLine {
public:
    // `program` appears in the usage line; `summary` (one or more lines) under it.
    explicit CommandLine(std::string program, std::string summary = {});

    void AddFlag(std::string_view name, std::string help);
    void AddText(std::string_view name, std::string valueName, std::string help,
                 std::string defaultValue = {});
    void AddInteger(std::string_view name, std::string valueName, std::string help, long long defaultValue,
                    long long min = std::numeric_limits<long long>::min(),
                    long long max = std::numeric_limits<long long>::max());
    // Finite numbers only.
    void AddNumber(std::string_view name, std::string valueName, std::string help, double defaultValue,
                   double min = -std::numeric_limits<double>::max(),
                   double max = std::numeric_limits<double>::max());
    void AddChoice(std::string_view name, std::string valueName, std::vector<std::string> choices,
                   std::string help, std::string defaultValue);
    // A value that `check` accepts; `expected` completes "expects ..." in the error ("a size like 1280x720").
    using Check = std::function<bool(std::string_view value)>;
    void AddCustom(std::string_view name, std::string valueName, std::string help, std::string defaultValue,
                   std::string expected, Check check);

    // argv[0] is the program and is skipped. True when the arguments are good (or help was asked for:
    // check HelpRequested); false with Error() set otherwise. Each call starts from the defaults.
    bool Parse(int argc, const char* const* argv);
    bool Parse(const std::vector<std::string>& args);
    const std::string& Error() const { return error; }
    bool HelpRequested() const { return help; }
    std::string HelpText() const;

    // The option was on the command line.
    bool Given(std::string_view name) const;
    bool GetFlag(std::string_view name) const;
    // The value as given, or the default: any option with a value.
    const std::string& GetText(std::string_view name) const;
    long long GetInteger(std::string_view name) const;
    double GetNumber(std::string_view name) const;

private:
    enum class Kind { Flag, Text, Integer, Number, Choice, Custom };
    struct Option {
        std::string name; // without "--"
        Kind kind;
        std::string valueName;
        std::string help;
        std::string defaultValue;
        long long minInt = 0, maxInt = 0;
        double minNumber = 0, maxNumber = 0;
        std::vector<std::string> choices;
        std::string expected;
        Check check;
        bool given = false;
        std::string value;
    };

    Option& Declare(std::string_view name, Kind kind);
    const Option& Find(std::string_view name, const char* asking) const;
    Option* FindOption(std::string_view name);
    bool Validate(const Option& o, const std::string& value);

    std::string program;
    std::string summary;
    std::vector<Option> options;
    std::string error;
    bool help = false;
};

} // namespace engine
