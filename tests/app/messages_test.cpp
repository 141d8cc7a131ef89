// Status line and message log: damping of link-error runs, the line format, log on/off.
#include <regex>

#include "app/messages.h"
#include "forms/Hauptdialog.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "tests/app/shell_fixture.h"

namespace {

using shelltest::LoggedText;
using shelltest::ReadLines;

// Sends texts through app::ShowMessage and checks the outcome in two places: the status line
// control and the log file at LogPath(), read back line by line or as raw bytes. The log checkbox
// is set before each test because no file is written while it is off.
class MessagesTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        pf::SetControlState(forms::logMessagesCheck, 1);
    }
};

struct Step {
    const char* sent;
    bool updating;              // a firmware update runs
    const char* shown;          // status line afterwards
    const char* logged;         // text of the new log line, nullptr = no new line
};

TEST_F(MessagesTest, LinkErrorRunsAreDampedAndEndedByAnyOtherText) {
    // The rows share one running error count, so their order matters. The first and second error
    // show their own text, the third turns into "Verbindungsversuch...", and the fourth and fifth
    // change neither status line nor log. The timeout text ends that run, so counting starts again
    // with the update rows.
    const Step steps[] = {
        {"unbekannte Antwort (d)", false, "unbekannte Antwort (d)", "unbekannte Antwort (d)"},
        {"Protokollfehler", false, "Protokollfehler", "Protokollfehler"},
        {"unbekannte Antwort (i)", false, "Verbindungsversuch...", "Verbindungsversuch..."},
        {"Protokollfehler", false, "Verbindungsversuch...", nullptr},
        {"unbekannte Antwort (i)", false, "Verbindungsversuch...", nullptr},
        {"COM Fehler - timeout", false, "COM Fehler - timeout", "COM Fehler - timeout"},
        // During an update "Protokollfehler" is not shown but counts; the third still reads as the retry.
        {"Protokollfehler", true, "COM Fehler - timeout", nullptr},
        {"unbekannte Antwort (d)", true, "unbekannte Antwort (d)", "unbekannte Antwort (d)"},
        {"Protokollfehler", true, "Verbindungsversuch...", "Verbindungsversuch..."},
        {"", false, "", ""},
    };
    size_t lines = 0;
    for (const Step& step : steps) {
        // Set before the message, since the same text is treated differently during an update. The
        // last row puts the flag back to 0.
        orvlink::isFirmwareUpdating = step.updating ? 1 : 0;
        app::ShowMessage(step.sent);
        SCOPED_TRACE(std::string("after \"") + step.sent + "\"");
        EXPECT_EQ(pf::ControlText(forms::statusText), step.shown);
        std::vector<std::string> log = ReadLines(LogPath());
        // An empty string is not nullptr: the last row expects a new log line with empty text.
        if (step.logged) {
            // Stops the test here if no line was added, before log.back() could be called on an
            // empty log.
            ASSERT_EQ(log.size(), lines + 1);
            EXPECT_EQ(LoggedText(log.back()), step.logged);
        } else {
            EXPECT_EQ(log.size(), lines);
        }
        lines = log.size();
    }
    // The closing empty text has ended the third run and cleared the count.
    EXPECT_EQ(app::protocolErrorCount, 0);
}

TEST_F(MessagesTest, LogLineHasStampSeparatorAndLfOnly) {
    app::ShowMessage("Daten von ORV gelesen");
    app::ShowMessage("");
    std::ifstream in(LogPath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // regex_match has to cover all bytes, so a CR before the LF or an extra line fails. The empty
    // message still gets its stamp and separator.
    std::regex line(R"(\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2} : Daten von ORV gelesen\n)"
                    R"(\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2} : \n)");
    EXPECT_TRUE(std::regex_match(bytes, line)) << bytes;
}

TEST_F(MessagesTest, LogOffOrUnwritableOnlyShowsTheText) {
    pf::SetControlState(forms::logMessagesCheck, 0);
    app::ShowMessage("vorher");
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
    pf::SetControlState(forms::logMessagesCheck, 1);
    app::ShowMessage("nachher");
    ASSERT_EQ(ReadLines(LogPath()).size(), 1u);     // earlier texts are not written afterwards

    // The log can no longer be opened, yet the text must still reach the status line. The log
    // written before keeps its single line.
    app::programDirectory = dir + "/missing/folder/";
    app::ShowMessage("kein Log");
    EXPECT_EQ(pf::ControlText(forms::statusText), "kein Log");
    EXPECT_EQ(ReadLines(LogPath()).size(), 1u);
}

TEST_F(MessagesTest, LinesAreAppendedToAnExistingLog) {
    { std::ofstream(LogPath()) << "alt\n"; }
    app::ShowMessage("neu");
    std::vector<std::string> log = ReadLines(LogPath());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "alt");
    EXPECT_EQ(LoggedText(log[1]), "neu");
}

}  // namespace
