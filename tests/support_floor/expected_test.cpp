#include "support/expected.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace {

using support::TError;
using support::TExpected;

TError FailWhen(bool fail, const char* cause) { return fail ? TError(cause) : TError::Success(); }

TExpected<std::int32_t> Parse(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return TError("\"" + text + "\" is not a decimal number");
  return static_cast<std::int32_t>(std::stol(text));
}

// A failure passes up through each caller unchanged: the innermost cause is
// the one that arrives.
TError Outer(bool fail) {
  if (TError inner = FailWhen(fail, "the innermost cause")) return inner;
  return TError::Success();
}

TEST(ErrorTest, SuccessTestsFalseAndHasNoCause) {
  TError error = TError::Success();
  EXPECT_FALSE(error);
  EXPECT_EQ(error.TakeCause(), "");
}

TEST(ErrorTest, FailureCarriesItsCauseThroughCallers) {
  TError error = Outer(true);
  ASSERT_TRUE(error);
  EXPECT_EQ(error.TakeCause(), "the innermost cause");
  EXPECT_FALSE(error);  // taking the cause leaves a success behind
  EXPECT_FALSE(Outer(false));
}

TEST(ErrorTest, MovingHandsTheCauseOn) {
  TError first("moved");
  TError second = std::move(first);
  EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): a moved-from error is a success
  TError third = TError::Success();
  static_cast<void>(static_cast<bool>(third));
  third = std::move(second);
  EXPECT_EQ(third.TakeCause(), "moved");
}

TEST(ErrorTest, ErrorToBoolAndConsumeErrorDropOnPurpose) {
  EXPECT_TRUE(support::ErrorToBool(TError("dropped")));
  EXPECT_FALSE(support::ErrorToBool(TError::Success()));
  support::ConsumeError(TError("dropped as well"));
}

// A success costs one pointer; builds with asserts add the check flag beside it.
TEST(ErrorTest, AnErrorIsOnePointerAndTheCheckFlagWhereChecksAreOn) {
  EXPECT_EQ(sizeof(TError), PAVLINE_CHECK_ERRORS ? 2 * sizeof(void*) : sizeof(void*));
}

struct ParseCase {
  const char* name;
  const char* text;
  bool parsed;
  std::int32_t value;
  const char* cause;
};

class ExpectedParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ExpectedParseTest, HoldsTheValueOrTheCause) {
  TExpected<std::int32_t> result = Parse(GetParam().text);
  ASSERT_EQ(static_cast<bool>(result), GetParam().parsed);
  if (GetParam().parsed) {
    EXPECT_EQ(*result, GetParam().value);
    EXPECT_FALSE(result.TakeError());
  } else {
    EXPECT_EQ(result.TakeError().TakeCause(), GetParam().cause);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ExpectedParseTest,
                         ::testing::Values(ParseCase{"Number", "12", true, 12, ""}, ParseCase{"Zero", "0", true, 0, ""},
                                           ParseCase{"Letters", "1x", false, 0, "\"1x\" is not a decimal number"},
                                           ParseCase{"Empty", "", false, 0, "\"\" is not a decimal number"}),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ExpectedTest, HoldsMoveOnlyValuesAndMovesThem) {
  TExpected<std::unique_ptr<int>> made(std::make_unique<int>(7));
  TExpected<std::unique_ptr<int>> moved = std::move(made);
  static_cast<void>(static_cast<bool>(made));
  ASSERT_TRUE(moved);
  EXPECT_EQ(**moved, 7);
}

TEST(ExpectedTest, ErrorTakenFromAnExpectedPassesOn) {
  const auto relay = [](const std::string& text) -> TError {
    TExpected<std::int32_t> parsed = Parse(text);
    if (!parsed) return parsed.TakeError();
    return TError::Success();
  };
  EXPECT_EQ(relay("7z").TakeCause(), "\"7z\" is not a decimal number");
  EXPECT_FALSE(relay("7"));
}

// With asserts on, an error that nobody looked at stops the program where it
// is destroyed; the asan leg builds and runs these (a leg without asserts has
// nothing to check, and builds none).
#if PAVLINE_CHECK_ERRORS
class UncheckedTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(UncheckedTest, IgnoredFailureAsserts) {
  EXPECT_DEATH({ static_cast<void>(TError("ignored")); }, "neither tested nor handled");
}

TEST_F(UncheckedTest, UntestedSuccessAsserts) {
  EXPECT_DEATH({ static_cast<void>(TError::Success()); }, "neither tested nor handled");
}

TEST_F(UncheckedTest, FailureOnlyTestedAsserts) {
  // Seeing a failure is not handling it: the cause must be passed on or taken.
  EXPECT_DEATH(
      {
        TError error("seen, then dropped");
        if (error) {
        }
      },
      "neither tested nor handled");
}

TEST_F(UncheckedTest, OverwrittenFailureAsserts) {
  EXPECT_DEATH(
      {
        TError error("overwritten");
        error = TError::Success();
        static_cast<void>(static_cast<bool>(error));
      },
      "neither tested nor handled");
}

TEST_F(UncheckedTest, UntestedExpectedAsserts) {
  EXPECT_DEATH({ static_cast<void>(Parse("5")); }, "neither tested nor handled");
  EXPECT_DEATH({ static_cast<void>(Parse("x")); }, "neither tested nor handled");
}
#endif  // PAVLINE_CHECK_ERRORS

}  // namespace
