// Index:
//   [SECTION] Start-up        StartUp, InitGlobals, OpenAllWindows, screen check, initialisers
//   [SECTION] Start logo      ShowStartLogo, ShowMainWindow
//   [SECTION] Loop            MainEventLoop, RunEventLoopPass, WaitNextEvent
//   [SECTION] Timer jobs      lamps, RunTimerJobs, UpdatePowerRunCountdown
//   [SECTION] Dispatch        DispatchWindowEvent, RedrawMapsAndCurves, RefreshAllMapEditors
#include "app/event_loop.h"

#include <algorithm>

#include "app/big_display.h"
#include "app/globals.h"
#include "app/help.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/registry.h"
#include "app/settings.h"
#include "app/shutdown.h"
#include "app/system_window.h"
#include "editors/map_view.h"
#include "editors/settings_window.h"
#include "editors/table_editor.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/grossbild.h"
#include "forms/hilfedialog.h"
#include "forms/leistungsvergleich.h"
#include "forms/logger.h"
#include "forms/startlogo.h"
#include "forms/systemdialog.h"
#include "forms/expertdialog.h"
#include "forms/lernen.h"
#include "forms/Einstellungendialog.h"
#include "link/firmware.h"
#include "link/link.h"
#include "link/live_poll.h"
#include "link/setup_block.h"
#include "link/setup_file.h"
#include "link/supervision.h"
#include "logger/log_table.h"
#include "logger/logger_window.h"
#include "platform/pf.h"
#include "power/power.h"
#include "tools/expert_window.h"
#include "tools/learn_window.h"
#include "tools/test_window.h"

namespace app {

// Largest design width and largest design height over all registry entries, gathered by
// OpenAllWindows and compared with the desktop by CheckScreenSize. The two maxima may come from
// different windows: 800 x 300 and 400 x 600 give 800 x 600.
int32_t largestWindowWidth = 0;
int32_t largestWindowHeight = 0;

namespace {
// Control of the event read by the last WaitNextEvent (0 for other events). Kept here because
// a procedure may read further events itself (the flow test), which replaces the platform's
// current event before the redraw looks at it.
int currentEventControl = 0;

// Must match the position of the system window in the registry. OpenAllWindows fills that window's
// fields when its loop reaches this index, so reordering the registry means changing this value
// and titleOrder as well.
constexpr int kSystemWindowIndex = 5;        // in windowRegistry
constexpr int kStartLogoWidth = 220, kStartLogoHeight = 170;
constexpr int kStartLogoTimerId = 1;
constexpr int kFirstTickMs = 100;            // the logo's and the main window's first tick
// Upper limit for the logo time taken from the start sound: a sound of 1500 ms keeps the logo up
// for 1500 ms, one of 3500 ms is stopped after 2000 ms.
constexpr int kMaxStartSoundMs = 2000;

const pf::Colour kBlack = pf::Rgb(0, 0, 0);
const pf::Colour kGrey = pf::Rgb(127, 127, 127);
const pf::Colour kAmber = pf::Rgb(255, 204, 0);
const pf::Colour kGreen = pf::Rgb(0, 255, 0);
const pf::Colour kRed = pf::Rgb(255, 0, 0);

// The COM period runs from the first wait after a COM tick to the next COM tick; no other
// event restarts it, so a steady stream of keys, clicks or logger ticks cannot hold off the
// live poll. It starts at the loop's first wait.
int64_t comPeriodStartMs = 0;                // when the running COM period began
bool comPeriodRunning = false;               // false before the first wait and after a COM tick

// Fills the whole canvas with one colour. When drawing cannot begin it returns without the closing
// call, which belongs only to a successful begin.
void FillCanvas(int canvas, pf::Colour colour) {
    if (!pf::BeginPixelDrawing(pf::CanvasTarget(canvas))) return;
    pf::FillRect(0, 0, pf::TargetWidth(), pf::TargetHeight(), colour);
    pf::EndPixelDrawing();
}

// Reads and drops events until timer `timer` of `window` ticks; the timer runs with `periodMs`.
void DropEventsUntilFirstTick(int window, int timer, int periodMs) {
    pf::ArmWindowTimer(window, timer, periodMs);
    for (;;) {
        int code = pf::WaitEvent(-1);
        // Event code, window and timer number must all match. A tick of another timer or another
        // window is dropped like any other event and does not end the wait.
        if (code == pf::EV_TIMER && pf::EventWindow() == window && pf::EventTimer() == timer) break;
        if (code == pf::EV_NONE && pf::TestEnabled()) break;   // a test's wait limit ran out
    }
    pf::DisarmWindowTimer(window, timer);
}
}  // namespace

// [SECTION] Start-up

void StartUp() {
    // The order matters. InitGlobals sets the default control font before any control exists,
    // OpenAllWindows finds the sizes that CheckScreenSize compares, and RunInitialisers writes
    // into controls that OpenAllWindows created. ShowStartLogo relies on the directory and logo
    // time from InitGlobals, and ShowMainWindow destroys the logo window again.
    RunGuarded([] {
        pf::BringApplicationToFront();
        pf::SetWorkingDirectory(pf::ProgramDirectory());
        InstallErrorHandler();
        InitGlobals();
        OpenAllWindows();
        CheckScreenSize();
        RunInitialisers();
        ShowStartLogo();
        ShowMainWindow();
    });
}

void InitGlobals() {
    programVersionSuffix.clear();
    programDirectory = pf::ProgramDirectory();
    if (programDirectory.empty() || programDirectory.back() != '/') programDirectory += "/";
    startLogoMs = 1000;
    canvasBackgroundColour = pf::Rgb(128, 128, 128);
    quitState = 0;
    protocolErrorCount = 0;
    currentEvent = 0;
    currentMenuItem = 0;
    currentEventType = pf::SUB_NONE;
    currentEventWindow = 0;
    currentTimerId = 0;
    comPeriodStartMs = 0;
    comPeriodRunning = false;
    isSettingsWindowOpen = isTestWindowOpen = isExpertWindowOpen = isSystemWindowOpen = 0;
    isLearnWindowOpen = isBigDisplayOpen = isPowerComparisonWindowOpen = isLoggerWindowOpen = 0;

    // Link state, identity and live values; the setup fields start at 0 with the program.
    orvlink::ResetLinkState();
    orvlink::engineTempPoint1Temp = orvlink::engineTempPoint1Volts = 0;
    orvlink::engineTempPoint2Temp = orvlink::engineTempPoint2Volts = 0;
    orvlink::airTempPoint1Temp = orvlink::airTempPoint1Volts = 0;
    orvlink::airTempPoint2Temp = orvlink::airTempPoint2Volts = 0;
    orvlink::throttlePoint1Percent = orvlink::throttlePoint1Volts = 0;
    orvlink::throttlePoint2Percent = orvlink::throttlePoint2Volts = 0;
    orvlink::output1LowerRpm = orvlink::output2LowerRpm = 0;
    orvlink::output1Mode = orvlink::output2Mode = 0;
    orvlink::input1Function = orvlink::input2Function = orvlink::input3Function = 0;
    orvlink::setupFileName.clear();
    orvlink::setupFolder.clear();
    orvlink::setupDescription.clear();

    editors::ResetViewGeometry();
    editors::ResetEditorState();
    tools::ResetTestValues();
    maxLogRecords = 100;                     // only until the settings file is read
    logger::InitLogTables();
    power::InitPowerTables();

    // Last: every control created from now on carries the program font.
    gadgetFont = pf::LoadFont("curier", 9);
    pf::SetDefaultControlFont(gadgetFont);
}

// Sets the colour used both to clear canvases and to erase single marks. UpdateBigDisplay removes
// the old needle by drawing over it in this colour, so a change after a full redraw would leave
// visible traces until the next one.
void GetWindowBackgroundColour() {
    pf::Colour colour = 0;
    if (pf::DesktopWindowColour(&colour))
        canvasBackgroundColour = pf::Rgb(pf::RedOf(colour), pf::GreenOf(colour), pf::BlueOf(colour));
    else
        canvasBackgroundColour = pf::Rgb(232, 232, 232);
}

void OpenAllWindows() {
    largestWindowWidth = 0;
    largestWindowHeight = 0;
    for (int i = 0; i < WINDOW_COUNT; ++i) {
        const WindowEntry& entry = windowRegistry[i];
        entry.openForm(0, 0, entry.designWidth, entry.designHeight);
        largestWindowWidth = std::max(largestWindowWidth, int32_t(entry.designWidth));
        largestWindowHeight = std::max(largestWindowHeight, int32_t(entry.designHeight));
        // The handle is read only after openForm has run, because opening the form is what fills
        // it in.
        int window = *entry.window;
        ORV_CHECK(window != 0);
        // Has to come before the lamp drawing further down in this same pass of the loop, which
        // already fills its canvas with the colour.
        if (i == 0) GetWindowBackgroundColour();
        if (entry.hasBounds)
            pf::SetWindowBounds(window, WINDOW_MIN_SIZE, WINDOW_MIN_SIZE, entry.designWidth, entry.designHeight);
        for (int k = 0; k < entry.shortcutCount; ++k)
            pf::BindKey(window, entry.shortcuts[k].keyCombo, entry.shortcuts[k].item);
        if (i == 0) {
            pf::SetMaxLength(forms::setupDescriptionField, 100);
            // Speeds of the setup are held in hundreds of rpm, so a stored 65 is shown as 6500.
            // Widening to 64 bits before the multiplication rules out an int overflow.
            pf::SetControlText(forms::limiterRpmText, pf::FormatWhole(int64_t(orvlink::limiterRpm) * 100));
            pf::SetControlText(forms::limiterAngleText, pf::FormatWhole(orvlink::limiterAngle));
            // The connection lamp starts as a plain black disc; the first timer event colours it.
            if (pf::BeginPixelDrawing(pf::CanvasTarget(forms::statusLampCanvas))) {
                int w = pf::TargetWidth(), h = pf::TargetHeight();
                pf::FillRect(0, 0, w, h, canvasBackgroundColour);
                pf::DrawCircle(w / 2, h / 2, h / 2, kBlack);
                pf::EndPixelDrawing();
            }
        }
        if (i == kSystemWindowIndex) {
            pf::SetControlRange(forms::firmwareProgress, 0, 100);
            pf::SetControlState(forms::firmwareProgress, 0);
            const int fields[4] = {forms::lambdaVeryRichField, forms::lambdaRichField, forms::lambdaLeanField,
                                   forms::lambdaVeryLeanField};
            // The thresholds are used from index 1, running from very rich (1) to very lean (4),
            // hence k + 1. They are held in millivolts and shown in volts: 450 becomes 0.45.
            for (int k = 0; k < 4; ++k)
                pf::SetControlText(fields[k], pf::FormatFixed(double(lambdaBandThresholds[k + 1]) / 1000.0, 2));
            pf::SetControlText(forms::tachoMaxRpmField, pf::FormatWhole(tachoMaxRpm));
        }
    }
    // Titles, in the order main, expert, settings, big display, learning, logger, system, test,
    // help, power comparison (indexes into the registry).
    const int titleOrder[WINDOW_COUNT] = {0, 4, 1, 7, 6, 9, 5, 2, 3, 8};
    // titleOrder must name each registry index once. If WINDOW_COUNT grew without a new entry in
    // the list, the missing element would be 0: the main window would get its title twice and the
    // new window none.
    for (int index : titleOrder) {
        const WindowEntry& entry = windowRegistry[index];
        pf::SetWindowTitle(*entry.window, programName + programVersion + programVersionSuffix + entry.titleSuffix);
    }
}

// Only a recommendation: the answer is ignored and the start goes on. One dimension that is too
// small is enough for the message, while a desktop of exactly the required size passes.
void CheckScreenSize() {
    if (pf::DesktopHeight() < largestWindowHeight || pf::DesktopWidth() < largestWindowWidth) {
        pf::AskMessage("Achtung",
                       "Für die " + programName + " wird folgende \rMindestbildschirmgröße empfohlen:\r\rBreite * Höhe:   " +
                           pf::FormatWhole(largestWindowWidth) + " * " + pf::FormatWhole(largestWindowHeight) + "\r",
                       pf::BTN_OK);
    }
}

// The settings file is read before the displays are drawn, since they depend on its values; the
// big display, for example, divides its dial by tachoMaxRpm.
void RunInitialisers() {
    ShowMainWindowKeyHelp();
    orvlink::ListSerialPorts();
    LoadProgramSettings();                   // may tick "COM"; it acts at the loop's first tick
    SyncFaultLog();                          // the option may have been switched on by the file
    editors::ShowSetupInSettingsWindow();
    RefreshSystemWindowInfo();
    // Prepares the static layer although the window is still marked closed. The UpdateBigDisplay
    // at its end therefore returns at once, and isBigDisplayFreshlyDrawn stays 1 for the first
    // real live update.
    DrawBigDisplayStatic();
    tools::ShowLearningParameters();
    tools::RefreshTestWindowValues();
    tools::EstimateInjector();
    tools::EstimateIgnitionCoil();
    logger::BuildLoggerChannelList();
    logger::LayoutLoggerChannels();
    tools::DrawTriggerWheel();
    editors::DrawIgnitionCurve();
    editors::DrawEngineTempCurve();
    editors::DrawAirTempCurve();
    editors::DrawInjectionMap();
    editors::ClearInactiveCursorTexts();
    power::ResetPowerMeasurement();
}

// [SECTION] Start logo

void ShowStartLogo() {
    forms::OpenStartLogoWindow(0, 0, kStartLogoWidth, kStartLogoHeight);
    int logo = forms::startLogoWindow;
    int progress = forms::startLogoProgress;
    DropEventsUntilFirstTick(logo, kStartLogoTimerId, kFirstTickMs);
    pf::SetWindowOnTop(logo, true);
    pf::SetControlRange(progress, 0, pf::ControlMaximum(progress));

    // Nonzero only while a playable sound is loaded. A file without a usable length is freed at
    // once and the handle set back to 0, so that the clean-up at the end does not free it a second
    // time.
    int sound = 0;
    if (pf::SoundAvailable()) {
        sound = pf::SoundLoad(programDirectory + "orv.wav");
        int lengthMs = sound != 0 ? pf::SoundLengthMs(sound) : 0;
        if (lengthMs > 0) {
            pf::SoundSetVolume(sound, 100);
            startLogoMs = std::min(lengthMs, kMaxStartSoundMs);
            pf::SetControlRange(progress, 0, startLogoMs);
            pf::SoundPlay(sound);
        } else if (sound != 0) {
            pf::SoundFree(sound);
            sound = 0;
        }
    }

    int64_t t0 = pf::TickMs();
    pf::SetControlRange(progress, 0, startLogoMs);
    // Each round shows the elapsed milliseconds on the progress bar, whose range ends at
    // startLogoMs. The short wait keeps the loop from spinning and takes events off the queue, so
    // clicks made during the logo have no later effect.
    do {
        pf::SetControlState(progress, static_cast<int>(pf::TickMs() - t0));
        pf::WaitEvent(1);                    // whatever arrives is dropped
    } while (pf::TickMs() <= t0 + startLogoMs);

    if (sound != 0) {
        pf::SoundStop(sound);
        pf::SoundFree(sound);
    }
}

void ShowMainWindow() {
    if (forms::startLogoWindow != 0) pf::DestroyWindow(forms::startLogoWindow);
    forms::startLogoWindow = 0;
    forms::startLogoProgress = 0;
    int main = forms::mainWindow;
    FitScrollAreaToWindow(main, forms::mainScrollArea);
    pf::ShowWindow(main);
    pf::ActivateWindow(main);
    pf::FocusControl(forms::mapCanvas);      // the editor's keys reach the map, not the description
    DropEventsUntilFirstTick(main, COM_TIMER_ID, kFirstTickMs);
}

// [SECTION] Loop

void MainEventLoop() {
    // quitState is tested only between passes: the pass that sets it to 2 still completes its
    // redraw and fault log step.
    RunGuarded([] {
        while (quitState != 2) RunEventLoopPass();
    });
}

// Handles exactly one event. Ticks of any timer go to the timer jobs and everything else to the
// window procedures; the map redraw follows in both cases.
void RunEventLoopPass() {
    WaitNextEvent();
    // Breadcrumbs give an error without a line of its own at least the step it happened in.
    if (currentEvent == pf::EV_TIMER) {
        PF_BREADCRUMB();
        RunTimerJobs();
    } else {
        PF_BREADCRUMB();
        DispatchWindowEvent();
    }
    PF_BREADCRUMB();
    RedrawMapsAndCurves();
    SyncFaultLog();                          // the pass may have changed the option
}

// A setting of 0 or below becomes 1 ms. WaitNextEvent relies on this, because its clamp to
// 1..periodMs needs an upper bound of at least 1.
int EffectiveComPeriodMs() { return std::max<int32_t>(1, comTimerMs); }

void WaitNextEvent() {
    const int64_t now = pf::TickMs();
    if (!comPeriodRunning) {
        comPeriodStartMs = now;
        comPeriodRunning = true;
    }
    // Timer 1 is armed only for the wait, so no COM tick comes while an event is handled. A
    // tick that fell due meanwhile is queued now, once, behind the records already waiting,
    // and keeps its place until it is read; the next period starts after it, so ticks missed
    // in a long handler are not made up.
    const int64_t leftMs = comPeriodStartMs + EffectiveComPeriodMs() - now;
    const bool overdue = leftMs <= 0;
    if (overdue)
        pf::PostTimerTick(forms::mainWindow, COM_TIMER_ID);
    else
        pf::ArmWindowTimer(forms::mainWindow, COM_TIMER_ID, int(leftMs));
    currentEvent = pf::WaitEvent(-1);
    if (currentEvent == pf::EV_TIMER && pf::EventWindow() == forms::mainWindow && pf::EventTimer() == COM_TIMER_ID)
        comPeriodRunning = false;
    // Removing the timer also drops a tick that it queued behind the event just read; the
    // next wait queues that tick again. An overdue tick has no timer and stays queued.
    if (!overdue) pf::DisarmWindowTimer(forms::mainWindow, COM_TIMER_ID);
    currentMenuItem = pf::EventItem();
    currentEventType = pf::EventSubtype();
    currentEventWindow = pf::EventWindow();
    currentEventControl = currentEvent == pf::EV_CONTROL ? pf::EventControl() : 0;
    if (currentEvent == pf::EV_TIMER) currentTimerId = pf::EventTimer();
}

// [SECTION] Timer jobs

void DrawStatusLamp() {
    if (!pf::BeginPixelDrawing(pf::CanvasTarget(forms::statusLampCanvas))) return;
    int w = pf::TargetWidth(), h = pf::TargetHeight();
    int r = h / 2;
    pf::FillRect(0, 0, w, h, canvasBackgroundColour);
    pf::DrawCircle(w / 2, h / 2, r, kBlack);
    // The order sets the priority. An unticked COM box gives grey whatever the link state is, and
    // a running firmware update gives amber even if the unit still counts as identified. Red
    // remains for COM ticked but nothing identified.
    pf::Colour colour = kRed;
    if (!pf::IsTicked(forms::comCheck)) colour = kGrey;
    else if (orvlink::isFirmwareUpdating == 1) colour = kAmber;
    else if (orvlink::isIdentified == 1) colour = kGreen;
    pf::DrawCircle(w / 2, h / 2, r - 2, colour);   // leaves a 2-pixel black rim
    pf::EndPixelDrawing();
}

void DrawLoggerLamp() {
    // Stands before the lamp drawing so that the trigger canvas is blanked even when the lamp
    // canvas cannot be drawn.
    if (orvlink::isIdentified == 0) FillCanvas(forms::triggerCheckCanvas, canvasBackgroundColour);
    if (!pf::BeginPixelDrawing(pf::CanvasTarget(forms::loggerLampCanvas))) return;
    int w = pf::TargetWidth(), h = pf::TargetHeight();
    bool logging = logger::isLogging == 1, identified = orvlink::isIdentified == 1;
    // Logging with an identified unit is green and logging without one amber; when not logging, an
    // identified unit gives red and none gives grey.
    pf::Colour colour = logging ? (identified ? kGreen : kAmber) : (identified ? kRed : kGrey);
    pf::DrawCircle(w / 2, h / 2, (h - 4) / 2, colour);
    pf::EndPixelDrawing();
}

// The drawing jobs run on every timer event, whichever timer it was; sampling, countdown and link
// traffic wait for their own timer. On a COM tick either the live poll or one firmware step runs,
// never both, so the two do not mix on the link.
void RunTimerJobs() {
    DrawStatusLamp();
    DrawLoggerLamp();
    UpdateBigDisplay();
    tools::DrawTriggerWheel();
    if (currentTimerId == LOGGER_TIMER_ID) logger::TakeLogSample();
    if (currentTimerId == COM_TIMER_ID && power::isPowerRecording == 1) UpdatePowerRunCountdown();
    if (currentTimerId == COM_TIMER_ID) {
        if (orvlink::isFirmwareUpdating == 0)
            orvlink::PollLiveData();
        else
            orvlink::StepFirmwareUpdate();
    }
    orvlink::SuperviseSerialLink();          // last; asks the quit question
}

void UpdatePowerRunCountdown() {
    int64_t elapsed = pf::TickMs() - int64_t(power::powerRunStartMs);
    // With a limit of 10000 ms and 2500 ms elapsed, 7500 ms remain and the progress bar is set to
    // 10000 - 7500 = 2500.
    power::powerRunRemainingMs = static_cast<int32_t>(int64_t(power::powerRunMaxTimeMs) - elapsed);
    pf::SetControlState(forms::powerRunProgress, power::powerRunMaxTimeMs - power::powerRunRemainingMs);
    // Time and sample count each end the run. Clearing isPowerRecording also stops RunTimerJobs
    // from calling this function again, and the return skips the graph refresh for this tick.
    if (power::powerRunRemainingMs <= 0 || power::powerRunSampleCount >= power::POWER_RUN_MAX_SAMPLES) {
        power::isPowerRecording = 0;
        pf::SetControlState(forms::powerRunProgress, 0);
        FillCanvas(forms::powerRunRemainingCanvas, canvasBackgroundColour);
        return;
    }
    if (pf::BeginVectorDrawing(pf::CanvasTarget(forms::powerRunRemainingCanvas), pf::UNIT_PIXEL)) {
        pf::VecColour(canvasBackgroundColour);
        pf::VecFillAll();
        pf::VecColour(kBlack);
        pf::VecFont(gadgetFont, 75);
        // Rounds to the nearest second, with halves going to the even number: 3500 ms shows 4 and
        // 2500 ms shows 2. During the last half second the display reads 0 although the run is
        // still recording.
        int64_t seconds = pf::RoundHalfEven(double(power::powerRunRemainingMs) / 1000.0);
        pf::VecTextBox(0, -13, pf::VecWidth(), 100, pf::FormatWhole(seconds), pf::AL_RIGHT);
        pf::EndVectorDrawing();
    }
    // Refreshes the graphs only on ticks that find the decimation counter at 0, and does so even
    // when the countdown canvas could not be drawn.
    if (power::powerRunDecimationCounter == 0) power::RefreshPowerGraphs();
}

// [SECTION] Dispatch

void DispatchWindowEvent() {
    // The test for 0 has to come before the comparisons, because a form handle of 0 means that the
    // window does not exist and would otherwise match. Events of a window that is not in the chain
    // are ignored.
    int w = currentEventWindow;
    if (w == 0) return;                      // application-menu items reach no window
    if (w == forms::mainWindow) HandleMainWindowEvents();
    else if (w == forms::learnWindow) tools::HandleLearnWindowEvents();
    else if (w == forms::expertWindow) tools::HandleExpertWindowEvents();
    else if (w == forms::bigDisplayWindow) HandleBigDisplayWindowEvents();
    else if (w == forms::systemWindow) HandleSystemWindowEvents();
    else if (w == forms::settingsWindow) editors::HandleSettingsWindowEvents();
    else if (w == forms::testWindow) tools::HandleTestWindowEvents();
    else if (w == forms::helpWindow) HandleHelpWindowEvents();
    else if (w == forms::loggerWindow) logger::HandleLoggerWindowEvents();
    else if (w == forms::powerComparisonWindow) power::HandlePowerComparisonWindowEvents();
}

void RedrawMapsAndCurves() {
    // A menu event redraws all four views even without an identified unit. Any other event needs
    // one, and then redraws only views whose automatic or position box is ticked or whose own box
    // caused the event.
    bool menu = currentEvent == pf::EV_MENU;
    if (orvlink::isIdentified != 1 && !menu) return;
    const int control = currentEvent == pf::EV_CONTROL ? currentEventControl : 0;
    // Lets a view be redrawn once more when its position box has just been unticked and IsTicked
    // is already false. The test for 0 keeps a box without a handle from matching events that
    // carry no control.
    auto causedBy = [control](int box) { return box != 0 && control == box; };
    if (menu || pf::IsTicked(forms::mapAutoCheck) || pf::IsTicked(forms::mapPosCheck) || causedBy(forms::mapStartCheck) ||
        causedBy(forms::mapPosCheck))
        editors::DrawInjectionMap();
    if (menu || pf::IsTicked(forms::airTempAutoCheck) || pf::IsTicked(forms::airTempPosCheck) ||
        causedBy(forms::airTempPosCheck))
        editors::DrawAirTempCurve();
    if (menu || pf::IsTicked(forms::engineTempAutoCheck) || pf::IsTicked(forms::engineTempPosCheck) ||
        causedBy(forms::engineTempPosCheck))
        editors::DrawEngineTempCurve();
    if (menu || pf::IsTicked(forms::ignitionAutoCheck) || pf::IsTicked(forms::ignitionPosCheck) ||
        causedBy(forms::ignitionPosCheck))
        editors::DrawIgnitionCurve();
}

// Redraws the four views unconditionally, without the link and tick box tests that
// RedrawMapsAndCurves applies.
void RefreshAllMapEditors() {
    editors::DrawInjectionMap();
    editors::DrawAirTempCurve();
    editors::DrawEngineTempCurve();
    editors::DrawIgnitionCurve();
}

}  // namespace app
