#include "text/process_exit.h"

#include <windows.h>

namespace morvale {

void endProcessNow(int status)
{
    // The exit code is the status's bits as an unsigned value: -1 is 0xFFFFFFFF.
    ExitProcess(static_cast<UINT>(status));
}

} // namespace morvale
