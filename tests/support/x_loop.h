// The program's loop after real X input: the passes that handle what the sends produced, as
// the running program would. For the *_xtest.cpp executables, which link the whole program.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "platform/pf.h"
#include "tests/support/x_input.h"

namespace realx {

// Loop passes for ms milliseconds.
inline void RunLoopFor(int ms) {
    const int64_t end = pf::TickMs() + ms;
    while (pf::TickMs() < end) app::RunEventLoopPass();
}

// Waits until every send has arrived, then runs the loop until it is handled.
inline void HandleSent(int ms = 300) {
    ASSERT_TRUE(WaitSent()) << LastError();
    RunLoopFor(ms);
}

// Clicks the field, types the text over its own (Control+A first) and clicks the control at
// once, each send after the last arrived: no loop pass runs between them, so the program
// reads all of it after the click, as from a user who clicks without Tab or Return. Then the
// loop handles it.
inline void RetypeThenClick(int field, const std::string& text, int control) {
    ClickControl(field);
    ASSERT_TRUE(WaitSent()) << LastError();
    PressKey("ctrl+a");
    ASSERT_TRUE(WaitSent()) << LastError();
    TypeText(text);
    ASSERT_TRUE(WaitSent()) << LastError();
    ClickControl(control);
    HandleSent();
}

inline void PressAndHandle(const std::string& keysyms) {
    PressKey(keysyms);
    HandleSent();
}

}  // namespace realx
