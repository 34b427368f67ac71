#include "fault_child.h"

#include "text/runtime_fault.h"

namespace morvale::testing {
namespace {

/// The child's channels to the parent.
enum Channel : int { kBoxChannel, kEventChannel, kChannelCount };

void channelPresenter(const Text& boxText)
{
    sendToParent(kBoxChannel, boxText.view());
    recordEvent(commandDispatchStopped() ? kPresentedWhileStopped : kPresentedWhileRunning);
}

} // namespace

void recordEvent(std::string_view line)
{
    std::string framed(line);
    framed.push_back('\n');
    sendToParent(kEventChannel, framed);
}

int childBoxDescriptor()
{
    return channelDescriptor(kBoxChannel);
}

ChildOutcome runInChild(const std::function<void()>& body)
{
    ChildProcess child(
        [&body] {
            setFaultPresenter(&channelPresenter);
            body();
            return kBodyReturned;
        },
        kChannelCount);
    ChildOutcome outcome;
    if (!child.started())
        return outcome;
    const ChildEnd end = child.wait();
    outcome.exited = end.exited;
    outcome.exitStatus = end.exitStatus;
    outcome.signal = end.signal;
    outcome.hung = end.hung;
    outcome.box = child.received(kBoxChannel);
    outcome.events = child.received(kEventChannel);
    return outcome;
}

} // namespace morvale::testing
