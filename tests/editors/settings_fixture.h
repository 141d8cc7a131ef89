// Fixture of the settings window tests: the windows created, the setup record all zeros.
#pragma once

#include "app/settings.h"
#include "link/setup_block.h"
#include "tests/app/shell_fixture.h"

namespace settingstest {

class SettingsFixture : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        pf::TestSetMaxWaitMs(3000);
        // No COM tick in these tests: the period runs on through the posted events, and a tick
        // that fell due would take the pass meant for one of them.
        app::comTimerMs = 60000;
        const uint8_t zeros[orvlink::SETUP_BLOCK_BYTES] = {};
        orvlink::DecodeSetupBlock(zeros);
    }
};

}  // namespace settingstest
