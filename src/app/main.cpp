// Morvale's entry: start the process-wide services, then run the window until it
// is closed.

#include "app/program.h"
#include "app/start_up.h"
#include "lookup/lookup_hosts.h"
#include "net/network_services.h"

int main(int argc, char** argv)
{
    using namespace morvale;
    initNetworkServices();
    startRoutine();
    registerExitNotification(exitNotification);
    return runProgram(argc, argv,
                      ProgramSetup{
                          .commands = realCommandTable(),
                          .primaryLocationHost = builtInLocationPrimaryHost(),
                          .backupLocationHost = builtInLocationBackupHost(),
                          .afterShow = {},
                      });
}
