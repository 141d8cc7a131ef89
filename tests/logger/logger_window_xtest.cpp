// Real X clicks in the logger window, on a private Xvfb: a comment typed and a button clicked
// at once (no Tab, no Return) goes into the header of the file the button writes, and the
// window's Return key still arrives while the clicked button has the focus.
#include <string>

#include "tests/logger/logger_fixture.h"
#include "tests/support/x_input.h"
#include "tests/support/x_loop.h"

namespace {

class LoggerClicks : public loggertest::LoggerFixture {
protected:
    void SetUp() override {
        LoggerFixture::SetUp();
        pf::TestSetMaxWaitMs(3000);
        app::isLoggerWindowOpen = 1;
        ASSERT_TRUE(realx::ActivateForInput(forms::loggerWindow)) << realx::LastError();
    }
    void TearDown() override {
        EXPECT_TRUE(realx::WaitSent()) << realx::LastError();
        if (logger::isLogging == 1) logger::StopLogging();
        pf::HideWindow(forms::loggerWindow);
        LoggerFixture::TearDown();
    }
    // Line n (1-based) of the file the logger wrote last.
    std::string HeaderLine(size_t n) const {
        const std::vector<std::string> lines = shelltest::ReadLines(folder + logger::logFileName);
        return n <= lines.size() ? lines[n - 1] : "(no line " + std::to_string(n) + ")";
    }
};

TEST_F(LoggerClicks, ACommentTypedAndAButtonClickedAtOnceIsInTheFilesHeader) {
    struct Case {
        const char* button;
        int* control;
        const char* fileName;   // "Log sichern" writes the current file again
        const char* comment;
    } cases[] = {
        {"START Log", &forms::startLogButton, "", "Lauf 7 Vergaser neu"},
        {"Log sichern", &forms::saveLogButton, "gesichert.olg", "Lauf 8 Duese 120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        logger::logFileName = c.fileName;
        realx::RetypeThenClick(forms::logCommentField, c.comment, *c.control);
        if (logger::isLogging == 1) logger::StopLogging();   // closes the file
        EXPECT_EQ(logger::logComment, c.comment);
        EXPECT_EQ(HeaderLine(8), std::string("Kommentar,") + c.comment);
        EXPECT_EQ(pf::ControlText(forms::logCommentField), c.comment);
    }
}

TEST_F(LoggerClicks, ReturnArrivesWhileAClickedButtonOrCheckBoxHasTheFocus) {
    for (int* clicked : {&forms::stopLogButton, &logger::logChannels[1][logger::CHANNEL_CHECK]}) {
        SCOPED_TRACE(pf::ControlName(*clicked));
        realx::ClickControl(*clicked);
        realx::HandleSent();
        ASSERT_EQ(pf::FocusedControl(forms::loggerWindow), *clicked);
        realx::PressKey("Return");
        ASSERT_TRUE(realx::WaitSent()) << realx::LastError();
        bool returnItem = false;
        const int64_t end = pf::TickMs() + 1000;
        while (!returnItem && pf::TickMs() < end)
            returnItem = pf::WaitEvent(10) == pf::EV_MENU && pf::EventWindow() == forms::loggerWindow &&
                         pf::EventItem() == 1;
        EXPECT_TRUE(returnItem);
    }
}

}  // namespace
