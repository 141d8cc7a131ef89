// The expert password: kept only as a SHA-256 hash, "Lampe" unless the program directory's
// password file names another hash; a wrong entry gets the box and leaves the window closed.
#include <cstdio>
#include <fstream>

#include "forms/expertdialog.h"
#include "tests/app/shell_fixture.h"
#include "tools/expert_window.h"

namespace {

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(pf::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(pf::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the padding needs a second block.
    EXPECT_EQ(pf::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(pf::Sha256Hex("Lampe"), tools::DEFAULT_EXPERT_PASSWORD_SHA256);
}

class ExpertPasswordTest : public shelltest::ShellFixture {
protected:
    // Types `entry` into the prompt, expecting the window to open or the "Achtung" box.
    void ExpectPassword(const char* entry, bool opens) {
        app::isExpertWindowOpen = 0;
        pf::HideWindow(forms::expertWindow);
        pf::TestClearModalLog();
        pf::TestAnswerText("Expert-Modus", entry);
        if (!opens) pf::TestAnswerMessage("Achtung", pf::ANS_OK);
        tools::ExpertModePrompt();
        EXPECT_EQ(pf::TestPendingAnswers(), 0);
        EXPECT_EQ(app::isExpertWindowOpen, opens ? 1 : 0);
        EXPECT_EQ(pf::IsWindowShown(forms::expertWindow), opens);
        if (!opens) {
            EXPECT_EQ(pf::TestModalLog().back().text, "Password nicht korrekt.");
        }
        EXPECT_EQ(tools::expertPasswordEntry, "") << "the typed secret is not kept";
    }
    void WritePasswordFile(const std::string& line) {
        std::ofstream(dir + "/" + tools::EXPERT_PASSWORD_FILE) << line << "\n";
    }
};

TEST_F(ExpertPasswordTest, DefaultSettingOrTheFilesHashDecides) {
    struct Case { const char* fileLine; const char* entry; bool opens; };
    const Case cases[] = {
        {nullptr, "Lampe", true},
        {nullptr, "lampe", false},
        {nullptr, "", false},
        // another password's hash, as sha256sum prints it
        {"2d6f1c8e0d2a4f3a43cbd3c8d5f3c6b1e3a6a7b0c3e4f1d2a3b4c5d6e7f8a9b0  -", "Lampe", false},
        {"not a hash", "Lampe", true},
        // saved by an editor with a UTF-8 byte-order mark: the hash still holds
        {"\xEF\xBB\xBF" "2d6f1c8e0d2a4f3a43cbd3c8d5f3c6b1e3a6a7b0c3e4f1d2a3b4c5d6e7f8a9b0", "Lampe", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::remove((dir + "/" + tools::EXPERT_PASSWORD_FILE).c_str());
        if (c.fileLine) WritePasswordFile(c.fileLine);
        ExpectPassword(c.entry, c.opens);
    }
    WritePasswordFile(pf::Sha256Hex("Werkstatt") + "  -");
    ExpectPassword("Werkstatt", true);
    ExpectPassword("Lampe", false);
}

}  // namespace
