// Node keys and the decimal texts the host sends.
#include <gtest/gtest.h>

#include "kit/decimal_text.h"
#include "kit/node_key.h"
#include "gui/tree_view.h"

namespace {

// FormatNodeIndex left-pads a string of digits with zeros to three characters and leaves a longer
// one whole, so "1000" stays four digits rather than being cut to three.
TEST(FormatNodeIndexTest, PadsToThreeDigits) {
  const std::pair<const char*, const char*> cases[] = {{"1", "001"}, {"12", "012"}, {"123", "123"}, {"1000", "1000"}};
  for (const auto& [digits, segment] : cases) EXPECT_EQ(pavline::FormatNodeIndex(digits), segment) << digits;
}

// A key joins three-digit segments from the node itself up to its root. c2 is the second child of
// the third root, giving "002003". g3 is the third child of s1, s1 the first child of r2, and r2
// the second root, giving "003001002".
TEST(NodeKeyTest, OwnPositionFirstRootLast) {
  gui::TTreeView tree(nullptr);
  gui::TTreeNodes& nodes = tree.Items();
  gui::TTreeNode* first = nodes.Add(nullptr, "r1");
  gui::TTreeNode* second = nodes.Add(nullptr, "r2");
  gui::TTreeNode* third = nodes.Add(nullptr, "r3");
  nodes.AddChild(third, "c1");
  gui::TTreeNode* c2 = nodes.AddChild(third, "c2");
  gui::TTreeNode* s1 = nodes.AddChild(second, "s1");
  nodes.AddChild(s1, "g1");
  nodes.AddChild(s1, "g2");
  gui::TTreeNode* g3 = nodes.AddChild(s1, "g3");
  EXPECT_EQ(pavline::NodeKey(*first), "001");
  EXPECT_EQ(pavline::NodeKey(*c2), "002003");
  EXPECT_EQ(pavline::NodeKey(*g3), "003001002");
}

// A single leading sign is allowed, and nothing else but digits in the int32 range. The lowest
// value is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
TEST(DecimalTextTest, AcceptsOnlySignedDecimalsThatFit32Bits) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"12", 12},          {"007", 7},        {"-5", -5},          {"+9", 9},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"2x", std::nullopt},
      {" 2", std::nullopt}, {"2 ", std::nullopt}, {"1 or 1=1", std::nullopt}, {"+", std::nullopt},
      {"-", std::nullopt}, {"+-1", std::nullopt}, {"0x10", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(pavline::ParseDecimalInt32(text), expected) << text;
}

// Stricter than ParseDecimalInt32: no sign of any kind, not even "-0" or "+7". Leading zeros are
// still accepted.
TEST(DecimalTextTest, FormIDsAreDigitsOnlyThatFitASigned32BitValue) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"12", 12}, {"007", 7}, {"0", 0}, {"2147483647", 2147483647},
      {"-7", std::nullopt}, {"+7", std::nullopt}, {"-0", std::nullopt}, {"2147483648", std::nullopt},
      {"", std::nullopt}, {" 7", std::nullopt}, {"7 ", std::nullopt}, {"7-", std::nullopt},
      {"0x7", std::nullopt}, {"1e3", std::nullopt}, {"12;drop table CV_PVTreeState", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(pavline::ParseFormID(text), expected) << text;
}

}  // namespace
