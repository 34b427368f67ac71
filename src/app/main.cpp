// Morvale's entry: start the process-wide services, then run the window until it
// is closed.

#include "app/program.h"
#include "app/start_up.h"
#include "lookup/lookup_hosts.h"

int main(int argc, char** argv)
{
    using namespace morvale;
    return runProcess(argc, argv,
                      ProgramSetup{
                          .commands = realCommandTable(),
                          .primaryLocationHost = builtInLocationPrimaryHost(),
                          .backupLocationHost = builtInLocationBackupHost(),
                          .afterShow = {},
                      });
}
