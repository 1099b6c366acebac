// The boxes with help of their own lead F1 to a section that exists.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/box_help.h"
#include "tests/help/help_sections.h"

TEST(BoxHelpPages, EveryBoxHelpCodeHasItsSection) {
    for (const std::string_view code : {kGridSaveHelp, kGridFindHelp, kFilterRuleHelp})
        testsupport::expectHelpSection(testsupport::shippedHelpFolder(), std::string(code));
}
