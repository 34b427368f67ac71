#include "text/runtime_fault.h"

#include "text/cp936.h"
#include "text/process_exit.h"
#include "text/services.h"

#include <cstdio>
#include <string>

namespace morvale {
namespace {

// The fault texts are kept as their code page 936 bytes so that raising a fault
// never needs a conversion, even when memory has run out.
constexpr std::string_view kHeading = "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed!";     // 运行时出错!
constexpr std::string_view kCodeLabel = "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba";    // 错误代码：
constexpr std::string_view kMessageLabel = "\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba"; // 错误信息：
// 数组成员引用下标超出定义范围
constexpr std::string_view kIndexBeyondEndText =
    "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea"
    "\xb3\xac\xb3\xf6\xb6\xa8\xd2\xe5\xb7\xb6\xce\xa7";
// 数组成员引用下标必须大于等于1
constexpr std::string_view kIndexBelowOneText =
    "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea"
    "\xb1\xd8\xd0\xeb\xb4\xf3\xd3\xda\xb5\xc8\xd3\xda"
    "1"; // apart, or the digit would join the hex escape before it
// "分配 " and " 字节内存失败!", around the byte count.
constexpr std::string_view kAllocationBefore = "\xb7\xd6\xc5\xe4 ";
constexpr std::string_view kAllocationAfter = " \xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc!";
constexpr std::string_view kLineBreak = "\r\n";

/// Exit status of a process ended by a fault (seen as 255 by the parent).
constexpr int kFaultExitCode = -1;

bool g_dispatchStopped = false;
bool g_raising = false;
FaultPresenter g_presenter = nullptr;

void presentOnStandardError(const Text& boxText)
{
    const std::string utf8 = cp936ToUtf8(boxText);
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}

std::string_view faultTextView(FaultCode code)
{
    switch (code) {
    case FaultCode::IndexBeyondEnd:
        return kIndexBeyondEndText;
    case FaultCode::IndexBelowOne:
        return kIndexBelowOneText;
    default:
        return {};
    }
}

std::string buildBoxText(FaultCode code, std::string_view message)
{
    std::string box;
    box.reserve(kHeading.size() + kCodeLabel.size() + kMessageLabel.size() + message.size() + 32);
    box.append(kHeading).append(kLineBreak).append(kLineBreak);
    if (code != FaultCode::None)
        box.append(kCodeLabel)
            .append(std::to_string(static_cast<Int>(code)))
            .append(kLineBreak)
            .append(kLineBreak);
    if (!message.empty())
        box.append(kMessageLabel).append(message).append(kLineBreak);
    return box;
}

[[noreturn]] void raise(FaultCode code, std::string_view message)
{
    if (g_raising)
        endProcessNow(kFaultExitCode); // a fault while reporting one: just end
    g_raising = true;
    g_dispatchStopped = true;
    try {
        const Text boxText(buildBoxText(code, message));
        (g_presenter != nullptr ? g_presenter : presentOnStandardError)(boxText);
    } catch (...) {
        // Nothing can be shown; the process still ends with the fault's status.
    }
    releaseServices();
    endProcessNow(kFaultExitCode);
}

} // namespace

Text runtimeFaultText(FaultCode code)
{
    return Text(faultTextView(code));
}

Text runtimeFaultBoxText(FaultCode code, const Text& message)
{
    return Text(buildBoxText(code, message.view()));
}

void raiseRuntimeFault(FaultCode code)
{
    raise(code, faultTextView(code));
}

void raiseRuntimeFault(const Text& message, FaultCode code)
{
    raise(code, message.view());
}

void raiseAllocationFault(std::uint64_t bytes)
{
    // Built in a fixed buffer, digit by digit: the heap is what just failed, and
    // the C libraries do not agree on how printf spells a 64-bit count.
    char digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + bytes % 10);
        bytes /= 10;
    } while (bytes != 0);
    char message[96];
    std::size_t length = 0;
    const auto append = [&message, &length](std::string_view part) {
        for (const char c : part)
            message[length++] = c;
    };
    append(kAllocationBefore);
    while (count > 0)
        message[length++] = digits[--count];
    append(kAllocationAfter);
    raise(FaultCode::None, std::string_view(message, length));
}

bool commandDispatchStopped()
{
    return g_dispatchStopped;
}

void setFaultPresenter(FaultPresenter presenter)
{
    g_presenter = presenter;
}

} // namespace morvale
