// talvern-analyse run as a real process on position files.

#include "core/ai/search.h"
#include "positions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace talvern;
using namespace talvern::testing;
namespace fs = std::filesystem;

namespace {

// status is the exit code, or -1 when the process did not exit normally; out is standard output
// and err is standard error.
struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AnalyseCommand : public ::testing::Test {
protected:
    // The directory name carries the process id and the test name, so concurrent test processes
    // and separate tests never share files; TearDown deletes it with everything written into it.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("talvern-analyse-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

    // Board rows kFieldFirst..kFieldLast are written as digit lines ending in CRLF, followed by a
    // ninth line holding 2, the same layout as the good file in the failure test.
    fs::path writeBoard(const std::string& name, const GameBoard& b) {
        std::string text;
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c)
                text += static_cast<char>('0' + b.at(r, c));
            text += "\r\n";
        }
        return write(name, text + "2\r\n");
    }

    // popen reads only one stream, so the shell redirects standard error into a file in the test
    // directory; each run overwrites that file.
    ProcessResult run(const std::string& args) {
        const fs::path errFile = dir_ / "stderr.txt";
        const std::string command =
            std::string(TALVERN_ANALYSE_EXE) + " " + args + " 2>" + errFile.string();
        ProcessResult r;
        FILE* pipe = ::popen(command.c_str(), "r");
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
            r.out.append(buf.data(), n);
        const int status = ::pclose(pipe);
        // A process ended by a signal gets status -1, so any check for 0 or 2 fails.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = readAll(errFile);
        return r;
    }

    fs::path dir_;
};

// Cutting at the last "nodes " makes comparisons ignore the node count; output without it is
// returned whole, because substr up to npos keeps everything.
std::string withoutNodes(const std::string& out) {
    return out.substr(0, out.rfind("nodes "));
}

// The printed lines as the library gives them.
std::string expectedOutput(const SearchPosition& p, int depth) {
    // The expected text is built from the library with exact values: one line per candidate as
    // origin and target cells and the value in %.17g (enough digits for a double to compare
    // exactly), then best, the ties line and the node count.
    ai::SearchOptions o;
    o.depth = depth;
    o.diagonal = p.diagonal;
    o.exactValues = true;
    const ai::SearchResult r = ai::analysePosition(p.board, p.mask, p.visited, p.chain, o);
    std::string text;
    char line[128];
    for (const ai::RootCandidate& c : r.candidates) {
        std::snprintf(line, sizeof line, "%d %d %d %d %.17g\n", c.origin.row, c.origin.col,
                      c.target.row, c.target.col, c.value);
        text += line;
    }
    std::snprintf(line, sizeof line, "best %.17g\nties", r.best);
    text += line;
    for (int i : r.ties)
        text += " " + std::to_string(i);
    return text + "\nnodes " + std::to_string(r.nodes) + "\n";
}

TEST_F(AnalyseCommand, PrintsTheSearchOfTheFilePosition) {
    const std::vector<SearchPosition> positions = fixedPositions();
    const fs::path start = writeBoard("start.tlv", positions[0].board);
    const fs::path middle = writeBoard("middle.tlv", positions[2].board);
    const fs::path chain = writeBoard("chain.tlv", positions[3].board);

    // The expected output here is the depth 2 search, so that is what the command is required to
    // print when no --depth is given.
    EXPECT_EQ(run(start.string()).out, expectedOutput(positions[0], 2));
    EXPECT_EQ(run("--depth 5 " + middle.string()).out, expectedOutput(positions[2], 5));
    // Without diagonals the movable mask differs, so turnStart rebuilds the position with diagonal
    // false. Options may also follow the file name.
    SearchPosition orthogonal = turnStart("middle", positions[2].board, false);
    EXPECT_EQ(run(middle.string() + " --no-diagonal --depth 3").out, expectedOutput(orthogonal, 3));
    // --chain names the landing cell and --left the cell left, matching positions[3], whose path
    // runs from (5, 4) to (7, 6).
    EXPECT_EQ(run("--chain 7 6 --left 5 4 --depth 4 " + chain.string()).out,
              expectedOutput(positions[3], 4));
}

TEST_F(AnalyseCommand, PlainAndFastPrintTheSameAnalysis) {
    const fs::path chain = writeBoard("chain.tlv", fixedPositions()[3].board);
    const fs::path early = writeBoard("early.tlv", fixedPositions()[1].board);
    const std::string cases[] = {
        "--depth 3 " + early.string(),
        "--depth 4 --no-diagonal " + early.string(),
        "--chain 7 6 --left 5 4 --depth 4 " + chain.string(),
        "--chain 7 6 --depth 3 " + chain.string(),
    };
    for (const std::string& args : cases) {
        // Each case must succeed in the default fast mode, match --plain except for the node
        // count, and print a ties line.
        const ProcessResult fast = run(args);
        const ProcessResult plain = run("--plain " + args);
        EXPECT_EQ(fast.status, 0) << args;
        EXPECT_EQ(withoutNodes(fast.out), withoutNodes(plain.out)) << args;
        EXPECT_NE(fast.out.find("\nties "), std::string::npos) << args;
    }
}

TEST_F(AnalyseCommand, NoCandidateAndTheChainStop) {
    // This file uses LF ends and has no ninth line. With no candidate the output is "best none",
    // an empty ties list and one node.
    const fs::path stuck = write("stuck.tlv", "12200000\n22000000\n20200000\n00000000\n"
                                              "00000000\n00000000\n00000000\n00000000\n");
    const ProcessResult none = run(stuck.string());
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "best none\nties\nnodes 1\n");
    // As a chain piece that cannot jump further, (3, 3) still yields one candidate printed with
    // all-zero cells (the chain's end, as --play shows), and that candidate is tie 0.
    const ProcessResult stop = run("--chain 3 3 " + stuck.string());
    EXPECT_EQ(stop.status, 0);
    EXPECT_EQ(stop.out.substr(0, 8), "0 0 0 0 ");
    EXPECT_NE(stop.out.find("ties 0\n"), std::string::npos);
}

TEST_F(AnalyseCommand, BadFilesAndOptionsExitWithStatusTwo) {
    const std::string good = "11100000\r\n11100000\r\n11100000\r\n00000000\r\n"
                             "00000000\r\n00000222\r\n00000222\r\n00000222\r\n2\r\n";
    const fs::path file = write("good.tlv", good);
    const std::string f = file.string();
    // Every case must exit with status 2, print nothing to standard output, and write to standard
    // error a message with the program prefix and the given text.
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"", "no position file"},
        {(dir_ / "missing.tlv").string(), "cannot be opened"},
        {write("short.tlv", good.substr(0, 70)).string(), "fewer than eight lines"},
        {write("digit.tlv", "3" + good.substr(1)).string(), "line 1, place 1"},
        {write("letters.tlv", "abc\n" + good).string(), "line 1 has fewer"},
        {write("big.tlv", std::string(5000, '0')).string(), "larger than"},
        {f + " --depth", "--depth needs a number"},
        {"--depth x " + f, "not a whole number"},
        {"--depth 1 " + f, "--depth must be 2 to 12"},
        {"--depth 13 " + f, "--depth must be 2 to 12"},
        {"--chain 2 5 " + f, "row and column must be 3 to 10"},
        {"--chain 6 6 " + f, "holds no piece of side 1"},
        {"--left 4 " + f, "not a whole number"},
        {"--fast " + f, "unknown option --fast"},
        {f + " " + f, "more than one position file"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args;
        EXPECT_NE(r.err.find("talvern-analyse: "), std::string::npos) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    // Line ends of either kind, and no line 9, are fine.
    const std::string unix = "11100000\n11100000\n11100000\n00000000\n"
                             "00000000\n00000222\n00000222\n00000222\n";
    EXPECT_EQ(run(write("unix.tlv", unix).string()).out, run(f).out);
    EXPECT_EQ(run("--help").status, 0);
}

// --play: the one step a level makes now, as the game would receive it; a
// chain comes one jump at a time and then its end.
TEST_F(AnalyseCommand, PlayPrintsTheStepOfALevel) {
    // The side 1 piece at (5, 8) can jump over (6, 8) to (7, 8) and then over (8, 8) to (9, 8);
    // the three files hold the board before, between and after these jumps.
    GameBoard board = boardFromRows({"222.....", "222.....", "2....1..", ".....2..", "........",
                                     ".....111", "......11", ".....111"});
    const fs::path before = writeBoard("before.tlv", board);
    movePiece(board, {5, 8}, {7, 8});
    const fs::path middle = writeBoard("middle.tlv", board);
    movePiece(board, {7, 8}, {9, 8});
    const fs::path done = writeBoard("done.tlv", board);
    const struct {
        std::string args;
        std::string out;
    } cases[] = {
        {"--play 4 " + before.string(), "5 8 7 8\n"},
        {"--play 3 --no-diagonal " + before.string(), "5 8 7 8\n"},
        {"--play 4 --chain 7 8 --left 5 8 " + middle.string(), "7 8 9 8\n"},
        {"--play 4 --chain 9 8 --left 5 8 --left 7 8 " + done.string(), "0 0 0 0\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = run(c.args);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
    // The beginner is the described search: one step of its equal best candidates.
    const fs::path start = writeBoard("start.tlv", fixedPositions()[0].board);
    const ProcessResult beginner = run("--play 1 " + start.string());
    Cell from, to;
    ASSERT_EQ(
        std::sscanf(beginner.out.c_str(), "%d %d %d %d", &from.row, &from.col, &to.row, &to.col),
        4);
    GameBoard s = fixedPositions()[0].board;
    EXPECT_TRUE(isLegalStep(s, from, to, true) || isLegalJump(s, from, to, true));
    // Levels 0 and 5 and a non-number are all rejected with status 2 and no output.
    for (const char* level : {"0", "5", "x"}) {
        const ProcessResult bad = run(std::string("--play ") + level + " " + start.string());
        EXPECT_EQ(bad.status, 2) << level;
        EXPECT_TRUE(bad.out.empty()) << level;
    }
    EXPECT_NE(run("--play 5 " + start.string()).err.find("no level 5"), std::string::npos);
}

} // namespace
