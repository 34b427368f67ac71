#include "text/process_exit.h"

#include <unistd.h>

namespace morvale {

void endProcessNow(int status)
{
    _exit(status);
}

} // namespace morvale
