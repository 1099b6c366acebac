#pragma once
// What every help code's section must be, wherever the code comes from (a menu
// command, a box with help of its own): on the page its first letter names, under an
// anchor written exactly as the code, and readable as the popup's plain text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "help/help_display.h"
#include "tests/support/temp_home.h"

namespace testsupport {

inline std::string shippedHelpFolder() { return std::string(std::getenv("DRAVOLIN_SOURCE_DIR")) + "/resources/help/"; }

inline void expectHelpSection(const std::string& folder, const std::string& code) {
    SCOPED_TRACE(code);
    const std::string page = folder + code.substr(0, 1) + ".htm";
    ASSERT_TRUE(std::filesystem::is_regular_file(page));
    const std::string section = HELP_SectionRead(page, code);
    EXPECT_EQ(section.find("No Help Available"), std::string::npos);
    // Written exactly as the anchor, so that the help window finds it without its
    // case-insensitive fallback.
    EXPECT_NE(readFile(page).find("<a name=\"" + code + "\">"), std::string::npos);
    // The popup shows it as plain text: no markup and no entity it cannot decode.
    const std::string popup = HELP_PopupText(section);
    EXPECT_GT(popup.size(), 40u);
    EXPECT_FALSE(std::regex_search(popup, std::regex("<[A-Za-z/!]"))) << popup;
    EXPECT_EQ(popup.find("???"), std::string::npos) << popup;
}

}  // namespace testsupport

namespace testsupport {

// A section's words as the popup shows them, on one line however the page wraps.
inline std::string helpWords(const std::string& page, const std::string& code) {
    return std::regex_replace(HELP_PopupText(HELP_SectionRead(shippedHelpFolder() + page, code)),
                              std::regex("\\s+"), " ");
}

// A caption as a help page names it: no access mark, nor arrows or dots at its ends.
inline std::string namedAs(std::string caption) {
    caption = std::regex_replace(caption, std::regex("&"), "");
    return std::regex_replace(caption, std::regex("^(\\s|<--)+|(\\s|-->|\\.\\.\\.)+$"), "");
}

}  // namespace testsupport
