/*
 * Turns the argument list into AnalyseOptions in a single pass. parseOptions hands each argument
 * to readOption, which asks the same ArgReader for the values an option takes, so those values are
 * consumed and never read as options. The first failure stops the pass, with a message left in the
 * error string shared by reader and caller. One non-option argument names the position file, and
 * usageText holds the help text.
 */
#include "analyseoptions.h"

#include <charconv>

namespace talvern::analyse {

namespace {

// from_chars takes no leading spaces or "+", and the end test refuses trailing text: "12x" and ""
// fail, and a number outside int sets an error code and fails too.
std::optional<int> parseInt(const std::string& s) {
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

// Holds references to the arguments and the error string, so it must not outlive either.
class ArgReader {
public:
    ArgReader(const std::vector<std::string>& args, std::string& error)
        : args_(args), error_(error) {}

    bool done() const { return pos_ >= args_.size(); }
    // Callers check done() first; next() itself does no bounds check.
    const std::string& next() { return args_[pos_++]; }

    // The error names the option, for example "--depth needs a number" or "--depth: 'x' is not a
    // whole number".
    std::optional<int> number(const std::string& option, const char* what) {
        if (done()) {
            error_ = option + " needs " + what;
            return std::nullopt;
        }
        const std::string& text = next();
        const std::optional<int> value = parseInt(text);
        if (!value)
            error_ = option + ": '" + text + "' is not a whole number";
        return value;
    }

    // A board cell R C, both board indices 3 to 10.
    std::optional<Cell> cell(const std::string& option) {
        // Both halves share one message, so a missing column reads "--chain needs a row and a
        // column".
        const std::optional<int> row = number(option, "a row and a column");
        if (!row)
            return std::nullopt;
        const std::optional<int> col = number(option, "a row and a column");
        if (!col)
            return std::nullopt;
        const Cell c{*row, *col};
        if (!isFieldCell(c)) {
            error_ = option + ": row and column must be 3 to 10";
            return std::nullopt;
        }
        return c;
    }

private:
    const std::vector<std::string>& args_;
    std::string& error_;
    std::size_t pos_ = 0;
};

bool readOption(const std::string& arg, ArgReader& reader, AnalyseOptions& options,
                std::string& error) {
    // Options are applied in order, so a repeated --depth or --chain keeps the last value, while
    // each --left adds one more cell.
    if (arg == "--help" || arg == "-h") {
        options.help = true;
    } else if (arg == "--no-diagonal") {
        options.diagonal = false;
    } else if (arg == "--plain") {
        options.plain = true;
    } else if (arg == "--depth") {
        const std::optional<int> d = reader.number(arg, "a number");
        if (!d)
            return false;
        // The depth must lie from 2 to kMaxDepth inclusive.
        if (*d < 2 || *d > kMaxDepth) {
            error = "--depth must be 2 to " + std::to_string(kMaxDepth);
            return false;
        }
        options.depth = *d;
    } else if (arg == "--play") {
        const std::optional<int> level = reader.number(arg, "a level");
        if (!level)
            return false;
        // Any whole number is taken here; main checks the level against the ladder.
        options.play = level;
    } else if (arg == "--chain" || arg == "--left") {
        const std::optional<Cell> c = reader.cell(arg);
        if (!c)
            return false;
        if (arg == "--chain")
            options.chain = c;
        else
            options.left.push_back(*c);
    } else if (arg.starts_with("-") && arg != "-") {
        error = "unknown option " + arg;
        return false;
    } else if (!options.file.empty()) {
        error = "more than one position file given";
        return false;
    } else {
        options.file = arg;
    }
    return true;
}

} // namespace

std::optional<AnalyseOptions> parseOptions(const std::vector<std::string>& args,
                                           std::string& error) {
    AnalyseOptions options;
    ArgReader reader(args, error);
    // readOption may call next() on the same reader to take an option's values, so the loop
    // resumes after them.
    while (!reader.done())
        if (!readOption(reader.next(), reader, options, error))
            return std::nullopt;
    // With --help the file may be left out; otherwise a missing file is an error.
    if (!options.help && options.file.empty()) {
        error = "no position file given";
        return std::nullopt;
    }
    return options;
}

std::string usageText() {
    return "Usage: talvern-analyse [options] FILE\n"
           "Analyses the saved position FILE with side 1 to move and prints every root\n"
           "candidate of the computer player's search.\n"
           "\n"
           "  --depth D       depth limit, 2 to 12 (default 2)\n"
           "  --no-diagonal   diagonal steps and jumps are not allowed\n"
           "  --chain R C     a chain is in progress; its piece stands on row R, column C\n"
           "  --left R C      a cell already left in this chain (repeatable)\n"
           "  --plain         use the plain reference search instead of the fast one\n"
           "  --play LEVEL    print only the step the computer makes now at LEVEL (1 the\n"
           "                  beginner .. 4 the strongest) as 'R1 C1 R2 C2' ('0 0 0 0'\n"
           "                  ends the chain)\n"
           "  -h, --help      show this text\n"
           "Rows and columns are board indices 3 to 10.\n"
           "\n"
           "Output: one line 'R1 C1 R2 C2 VALUE' per candidate ('0 0 0 0' ends the chain),\n"
           "then 'best VALUE', 'ties I J ...' (0-based indices) and 'nodes N'.\n"
           "Exit status 2 for a bad file or option.\n";
}

} // namespace talvern::analyse
