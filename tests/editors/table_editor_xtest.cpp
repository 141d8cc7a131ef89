// Real X keys to the map editor after the main window was shown as at start-up, on a private
// Xvfb: with nothing clicked, F5, Right and "+" move the edit point and send one "K"; the same
// after a description was typed into its field and confirmed with Return.
#include <algorithm>
#include <string>

#include "editors/table_editor.h"
#include "forms/Hauptdialog.h"
#include "link/setup_block.h"
#include "link/setup_file.h"
#include "tests/support/x_input.h"
#include "tests/support/x_loop.h"
#include "tests/tools/test_window_fixture.h"

namespace {

using testwin::Lines;

class StartKeys : public testwin::TestWindowFixture {
protected:
    void SetUp() override {
        TestWindowFixture::SetUp();
        ASSERT_TRUE(Connect());
        app::ShowMainWindow();
        ASSERT_TRUE(realx::ActivateForInput(forms::mainWindow)) << realx::LastError();
    }
    void TearDown() override {
        EXPECT_TRUE(realx::WaitSent()) << realx::LastError();
        pf::HideWindow(forms::mainWindow);   // the next test's main window is a new one
        TestWindowFixture::TearDown();
    }
};

TEST_F(StartKeys, F5RightPlusEditTheMapAtStartUpAndAfterADescriptionWithReturn) {
    struct Case {
        const char* name;
        const char* description;   // typed over its field's text (clicked first) and confirmed, or none
    } cases[] = {
        {"nothing clicked", nullptr},
        {"after a description and Return", "Motor A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.description) {
            realx::ClickControl(forms::setupDescriptionField);
            realx::HandleSent();
            realx::PressAndHandle("ctrl+a");
            realx::TypeText(c.description);
            realx::HandleSent();
            realx::PressAndHandle("Return");
            ASSERT_EQ(orvlink::setupDescription, pf::TextPadRight(c.description, 100));
        }
        editors::mapEditCol = editors::mapEditRow = 0;
        orvlink::injectionMap[1][0] = 1000;
        realx::PressAndHandle("F5");
        ASSERT_EQ(editors::editMode, 1);
        pf::TestStartTrace();
        realx::PressAndHandle("Right");
        realx::PressAndHandle("KP_Add");
        pf::TestStopTrace();
        const Lines writes = Writes(pf::TestTrace());
        EXPECT_EQ(editors::mapEditCol, 1);
        EXPECT_EQ(orvlink::injectionMap[1][0], 1001);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "write 4b"), 1);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "write 02 01 e9 03"), 1) << "column 1, row 0, 1001";
        EXPECT_EQ(pf::TextTrim(pf::ControlText(forms::setupDescriptionField)),
                  c.description ? c.description : "") << "nothing typed into the description";
        realx::PressAndHandle("Escape");
    }
}

}  // namespace
