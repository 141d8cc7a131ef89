// ORVstudio: workshop program for the ORV ignition and injection controller.
#include "app/event_loop.h"
#include "app/shutdown.h"
#include "platform/pf.h"

int main() {
    pf::InitPlatform();
    app::StartUp();
    app::MainEventLoop();
    app::ShutDown();
    return 0;
}
