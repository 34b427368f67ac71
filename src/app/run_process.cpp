#include "app/program.h"

#include "app/start_up.h"
#include "host/host_services.h"
#include "net/network_services.h"

#include <utility>

namespace morvale {

int runProcess(int argc, char** argv, ProgramSetup setup)
{
    initNetworkServices();
    initHostServices();
    startRoutine();
    registerExitNotification(exitNotification);
    return runProgram(argc, argv, std::move(setup));
}

} // namespace morvale
