/*
 * Checks that a longer error text is cut to 199 characters in TErr and 200 in TSerErr, and that a
 * TErr without text has an empty one.
 */
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ErrorRecords, ProgramErrorKeeps199CharactersPortErrorKeeps200)
{
    const std::string longText(250, 'x');
    EXPECT_EQ(vx::TErr(1, longText).Message, std::string(199, 'x'));
    EXPECT_EQ(vx::TErr(1, std::string(199, 'y')).Message, std::string(199, 'y'));
    EXPECT_EQ(vx::TSerErr(3, longText).Message, std::string(200, 'x'));
    const vx::TErr noText(4);
    EXPECT_EQ(noText.Code, 4);
    EXPECT_EQ(noText.Message, "");
}

} // namespace
