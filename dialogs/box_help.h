#pragma once
// The help codes of the ready-made boxes whose help is their own, not the last
// command's: read as a command code is (the first letter names the page), given to a
// box through MB_OptHelp.
#include <string_view>

// The save box of a grid (F2) and the boxes of its find (F3).
inline constexpr std::string_view kGridSaveHelp = "RCsv";
inline constexpr std::string_view kGridFindHelp = "RFind";
// The box of one filter rule, from every list of filters.
inline constexpr std::string_view kFilterRuleHelp = "FRule";
