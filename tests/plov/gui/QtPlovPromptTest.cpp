/*
 * Checks both directions of the prompt's work: a question or message becomes one message box with
 * matching buttons, and the box's answer to a question becomes true or false. Boxes that record
 * the call and return a preset answer play the user.
 */
#include "plov/gui/QtPlovPrompt.h"
#include "ui/SessionPeers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxtest {
namespace {

// Answer is to be set before the call it is meant for; the icon is not recorded.
class TRecordingBoxes : public vx::IMessageBoxes {
public:
    struct TBox {
        std::string Text;
        std::string Caption;
        vx::TBoxButtons Buttons;
    };
    int Show(const std::string& text, const std::string& caption, vx::TBoxIcon, vx::TBoxButtons buttons) override
    {
        Shown.push_back({text, caption, buttons});
        return Answer;
    }
    std::vector<TBox> Shown;
    int Answer = vx::brOk;
};

TEST(QtPlovPrompt, MessagesAndQuestionsGoThroughTheMessageBoxes)
{
    struct Case {
        vx::EPlovButtons Buttons;
        int Answer;
        bool Result;
        vx::TBoxButtons Shown;
    };
    // Consent takes the agreeing button of the pair: brYes gives true for YesNo, brOk for
    // OkCancel, and the other answers here give false.
    const Case cases[] = {
        {vx::EPlovButtons::YesNo, vx::brYes, true, vx::TBoxButtons::YesNo},
        {vx::EPlovButtons::YesNo, vx::brNo, false, vx::TBoxButtons::YesNo},
        {vx::EPlovButtons::OkCancel, vx::brOk, true, vx::TBoxButtons::OkCancel},
        {vx::EPlovButtons::OkCancel, vx::brCancel, false, vx::TBoxButtons::OkCancel},
        // A box closed without an answer is no consent.
        {vx::EPlovButtons::OkCancel, 0, false, vx::TBoxButtons::OkCancel},
    };
    for (const Case& c : cases) {
        // New for each row, so the count of 1 and index 0 refer to this row's question.
        TRecordingBoxes boxes;
        boxes.Answer = c.Answer;
        vx::TQtPlovPrompt prompt(boxes);
        EXPECT_EQ(prompt.Ask("Proceed?", "Confirm", c.Buttons), c.Result) << c.Answer;
        ASSERT_EQ(boxes.Shown.size(), 1u);
        EXPECT_EQ(boxes.Shown[0].Text, "Proceed?");
        EXPECT_EQ(boxes.Shown[0].Caption, "Confirm");
        EXPECT_EQ(boxes.Shown[0].Buttons, c.Shown);
    }
    TRecordingBoxes boxes;
    vx::TQtPlovPrompt prompt(boxes);
    prompt.ShowMessage("Done");
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, "Done");
    EXPECT_EQ(boxes.Shown[0].Buttons, vx::TBoxButtons::Ok);
}

} // namespace
} // namespace vxtest
