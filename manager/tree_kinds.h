// The tree kinds the host asks for, the frame class of each and the prefix of
// its frames' component names (prefix + form ID: one frame per kind and form).
#pragma once

#include <cstdint>
#include <string_view>

#include "frames/untPVBaseFrame.h"

namespace pavline {

inline constexpr std::int32_t kQueryTreeKind = 110;
inline constexpr std::int32_t kSubjectTreeKind = 120;
inline constexpr std::int32_t kAuditFuncTreeKind = 130;

struct TTreeKind {
  std::int32_t Kind;
  std::string_view NamePrefix;
  TPVBaseFrame* (*CreateFrame)(gui::TComponent* owner);
};

// Null for a kind that has no frame class.
const TTreeKind* FindTreeKind(std::int32_t kind);

}  // namespace pavline
