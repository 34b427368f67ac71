#pragma once
// What child_process.cpp and each platform's child_process_*.cpp share besides
// the class itself; for those files only.

#include <chrono>
#include <vector>

namespace morvale::testing {

/// How long is left until `deadline`; zero once it has passed.
std::chrono::milliseconds remaining(std::chrono::steady_clock::time_point deadline);

/// The write ends of the channels, as file descriptors, in the child; empty in the
/// parent.
std::vector<int>& childChannels();

} // namespace morvale::testing
