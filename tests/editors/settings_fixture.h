// Fixture of the settings window tests: the windows created, the setup record all zeros.
#pragma once

#include "link/setup_block.h"
#include "tests/app/shell_fixture.h"

namespace settingstest {

class SettingsFixture : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        pf::TestSetMaxWaitMs(3000);
        const uint8_t zeros[orvlink::SETUP_BLOCK_BYTES] = {};
        orvlink::DecodeSetupBlock(zeros);
    }
};

}  // namespace settingstest
