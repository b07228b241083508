// The demo's three trees: the kind a form opens, the form and the panel the
// tour gives each, and the name an auditor knows it by.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace corvane {

struct DemoTree {
  std::int32_t kind;
  std::string_view formID;
  std::string_view panel;
  std::string_view caption;
};

inline constexpr std::array<DemoTree, 3> kDemoTrees{{
    {110, "11", "pnlQuery", "查询树"},
    {120, "12", "pnlSubject", "科目树"},
    {130, "13", "pnlAudit", "审计方法树"},
}};

}  // namespace corvane
