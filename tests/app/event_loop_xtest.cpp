// Real X input through the event loop, on a private Xvfb with the simulated controller: a key
// held down in the map editor, repeated by the X server, leaves the live poll at the COM period,
// and every repeat still sends its map point.
#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "app/settings.h"
#include "editors/table_editor.h"
#include "forms/Hauptdialog.h"
#include "link/setup_block.h"
#include "tests/support/x_loop.h"
#include "tests/tools/test_window_fixture.h"

namespace {

using realx::RunLoopFor;

class HeldKey : public testwin::TestWindowFixture {
protected:
    void SetUp() override {
        TestWindowFixture::SetUp();
        ASSERT_TRUE(Connect());
        pf::TestSetSleepScale(1);   // the real pauses of the point commands
    }
    void TearDown() override {
        EXPECT_TRUE(realx::WaitSent()) << realx::LastError();
        TestWindowFixture::TearDown();
    }

    // Simulator events that start with `prefix`, at simulator times in [fromMs, toMs].
    static long Count(const std::vector<OrvSim::Event>& events, const std::string& prefix, double fromMs,
                      double toMs = 1e12) {
        return std::count_if(events.begin(), events.end(), [&](const OrvSim::Event& e) {
            return e.tMs >= fromMs && e.tMs <= toMs && e.text.rfind(prefix, 0) == 0;
        });
    }
    // "D" polls a second between two simulator times.
    double PollRate(double fromMs, double toMs) const {
        return double(Count(sim.Events(), "RX D", fromMs, toMs)) * 1000.0 / (toMs - fromMs);
    }
    // Longest time without a "D" poll between two simulator times, ms.
    double LongestPollGap(double fromMs, double toMs) const {
        double last = fromMs, longest = 0;
        for (const OrvSim::Event& e : sim.Events())
            if (e.tMs >= fromMs && e.tMs <= toMs && e.text == "RX D") {
                longest = std::max(longest, e.tMs - last);
                last = e.tMs;
            }
        return std::max(longest, toMs - last);
    }
};

TEST_F(HeldKey, PlusHeldInTheMapEditorLeavesTheLivePollAtTheComPeriodAndSendsEveryRepeat) {
    ASSERT_EQ(app::comTimerMs, 100);
    ASSERT_TRUE(realx::ActivateForInput(forms::mainWindow)) << realx::LastError();
    realx::ClickControl(forms::mapCanvas);   // the keyboard focus, as the user gives it
    realx::PressKey("F5", 200);
    ASSERT_TRUE(realx::WaitSent()) << realx::LastError();
    RunLoopFor(300);
    ASSERT_EQ(editors::editMode, 1);
    ASSERT_EQ(QApplication::focusWidget(), pf::TestWidgetOfControl(forms::mapCanvas));
    editors::mapEditCol = 3;
    editors::mapEditRow = 2;
    orvlink::injectionMap[3][2] = 1500;

    const double start = sim.NowMs();
    RunLoopFor(2000);
    const double rateBefore = PollRate(start, sim.NowMs());

    // Simulator times at which the loop handled a "+"; the first is the press, the rest the
    // server's repeats.
    std::vector<double> plusAt;
    auto runLoopCountingPlus = [&](int ms) {
        const int64_t end = pf::TickMs() + ms;
        while (pf::TickMs() < end) {
            app::RunEventLoopPass();
            if (app::currentEvent == pf::EV_MENU && app::currentMenuItem == editors::ITEM_PLUS)
                plusAt.push_back(sim.NowMs());
        }
    };
    realx::HoldKey("KP_Add", 3000);
    runLoopCountingPlus(3500);
    ASSERT_TRUE(realx::WaitSent()) << realx::LastError();
    runLoopCountingPlus(300);   // repeats still queued when the key went up

    const long presses = long(plusAt.size());
    ASSERT_GE(presses, 30) << "the X server did not repeat the held key";
    const double rateHeld = PollRate(plusAt[1], plusAt.back());
    EXPECT_GE(rateHeld, 0.8 * rateBefore) << "polls a second: " << rateBefore << " before, " << rateHeld
                                          << " while the key repeated";
    EXPECT_GE(rateBefore, 5.0) << "the COM period is 100 ms";
    EXPECT_LT(LongestPollGap(plusAt[1], plusAt.back()), 300.0) << "the poll goes on throughout the hold";

    EXPECT_EQ(orvlink::injectionMap[3][2], 1500 + presses);
    auto pointCommands = [&](const std::vector<OrvSim::Event>& events) { return Count(events, "CMD K", start); };
    sim.WaitFor([&](const std::vector<OrvSim::Event>& events) { return pointCommands(events) >= presses; }, 1000);
    EXPECT_EQ(pointCommands(sim.Events()), presses) << "one point command for each repeat";
}

}  // namespace
