// How the host reads its script lines and its command line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/corvane/command_line.h"
#include "host/corvane/options.h"

namespace {

using corvane::Command;
using corvane::CommandError;
using corvane::Options;

// Each case parses one script line with line number 7 and checks the name, the arguments and the
// optional "=>" expectation. Tabs, runs of spaces and a trailing '\r' only separate words. A
// quoted argument keeps its inner spaces, and "" gives an empty argument even when "=>" follows
// with no space between.
TEST(CommandLine, SplitsWordsQuotesAndTheExpectedResult) {
  const struct {
    const char* line;
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::int32_t> expected;
  } cases[] = {
      {"open 110 11 pnlQuery", "open", {"110", "11", "pnlQuery"}, std::nullopt},
      {"  \topen 110   11 pnl\r", "open", {"110", "11", "pnl"}, std::nullopt},
      {"save pnl \"11 or 1=1\" => -1", "save", {"pnl", "11 or 1=1"}, -1},
      {"expand pnl \"\"=>1", "expand", {"pnl", ""}, 1},
      {"level pnl => 2", "level", {"pnl"}, 2},
      {"log", "log", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The number passed here comes back in Command::line unchanged, whatever the text of the line.
    const std::optional<Command> command = corvane::ParseCommandLine(c.line, 7);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->line, 7);
    EXPECT_EQ(command->name, c.name);
    EXPECT_EQ(command->arguments, c.arguments);
    EXPECT_EQ(command->expected, c.expected);
  }
}

// An empty line, a blank line or a '#' comment, indented or not, yields no command rather than an
// error.
TEST(CommandLine, SkipsBlankAndCommentLines) {
  for (const char* line : {"", "   ", "# open 110 11 pnl", "   # indented comment"})
    EXPECT_FALSE(corvane::ParseCommandLine(line, 1).has_value()) << line;
}

// Each case throws CommandError: a quote never closed, "=>" with nothing after it, an expectation
// that is not a number, and one (99999999999) outside the 32-bit range.
TEST(CommandLine, RejectsUnterminatedQuotesAndMalformedExpectations) {
  for (const char* line : {"save pnl \"11", "level pnl =>", "level pnl => two", "level pnl => 99999999999"})
    EXPECT_THROW(corvane::ParseCommandLine(line, 1), CommandError) << line;
}

TEST(CommandLine, ParsesOnlyWholeDecimal32BitIntegers) {
  // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an int
  // before it is negated.
  EXPECT_EQ(corvane::ParseInt32("-2147483648"), -2147483647 - 1);
  // Rejected: empty text, trailing junk, a leading space, 2147483648 (one past the maximum), hex
  // notation and a lone sign.
  for (const char* text : {"", "12x", " 1", "2147483648", "0x10", "+"})
    EXPECT_FALSE(corvane::ParseInt32(text).has_value()) << text;
}

TEST(Options, ReadsModesAndSettings) {
  // --db, repeated --module pairs, --init and one bare file name together give Script mode;
  // modules keep their command-line order.
  const Options script = corvane::ParseOptions(
      {"--db", "postgresql://h/db", "--module", "A=/x/a.so", "--module", "B=b.so", "--init", "tour.txt"});
  EXPECT_EQ(script.mode, Options::Mode::Script);
  EXPECT_EQ(script.connection, "postgresql://h/db");
  EXPECT_EQ(script.script, "tour.txt");
  EXPECT_TRUE(script.initDatabase);
  ASSERT_EQ(script.modules.size(), 2u);
  EXPECT_EQ(script.modules[0], (std::pair<std::string, std::string>{"A", "/x/a.so"}));

  // "demo" followed by a folder gives Demo mode, and --library overrides the library path.
  const Options demo = corvane::ParseOptions({"--library", "/l/libPavline.so", "demo", "here"});
  EXPECT_EQ(demo.mode, Options::Mode::Demo);
  EXPECT_EQ(demo.demoFolder, "here");
  EXPECT_EQ(demo.library, "/l/libPavline.so");

  // A lone "-" sets no script path.
  EXPECT_FALSE(corvane::ParseOptions({"-"}).script.has_value());
  EXPECT_EQ(corvane::ParseOptions({"--help"}).mode, Options::Mode::Help);
}

TEST(Options, RejectsMalformedCommandLines) {
  // Each case throws UsageError: --db with no value, --module with an empty APPID or an empty
  // path, an unknown option, two script files, two demo folders, --init with demo, and demo given
  // both --db and a folder.
  const std::vector<std::vector<std::string>> cases = {
      {"--db"}, {"--module", "=x.so"}, {"--module", "A="}, {"--bogus"}, {"a.txt", "b.txt"},
      {"demo", "one", "two"}, {"--init", "demo"}, {"--db", "sqlite:x.db", "demo", "folder"},
  };
  for (const auto& arguments : cases)
    EXPECT_THROW(corvane::ParseOptions(arguments), corvane::UsageError) << arguments.front();
}

TEST(Options, TheDemoModuleAnswersForDEMOAndForTheDefaultModuleVERO) {
  // With no --module given, the demo module file beside the executable is registered under DEMO
  // and again under VERO.
  const corvane::SessionConfig config = corvane::ConfigFrom(corvane::ParseOptions({"demo"}), "sqlite:x");
  const std::string demoModule = (corvane::ExecutableFolder() / PAVLINE_DEMO_MODULE_FILE).string();
  EXPECT_EQ(config.modules, (std::vector<std::pair<std::string, std::string>>{{"DEMO", demoModule}, {"VERO", demoModule}}));
}

TEST(Options, ADemoModuleOfTheUsersReplacesTheDefault) {
  // Modules the user names for DEMO and VERO replace both defaults, while the library path still
  // defaults to the executable's folder.
  const corvane::SessionConfig config =
      corvane::ConfigFrom(corvane::ParseOptions({"--module", "DEMO=/mine.so", "--module", "VERO=/v.so"}), "sqlite:x");
  EXPECT_EQ(config.modules, (std::vector<std::pair<std::string, std::string>>{{"DEMO", "/mine.so"}, {"VERO", "/v.so"}}));
  EXPECT_EQ(config.library, (corvane::ExecutableFolder() / PAVLINE_LIBRARY_FILE).string());
}

}  // namespace
