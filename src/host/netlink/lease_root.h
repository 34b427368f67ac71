#pragma once
// The adapter query with the DHCP clients' lease records read from another root,
// so that tests can lay out lease files of their own.

#include "host/adapters.h"

#include <filesystem>

namespace morvale {

/// queryAdapters, reading the lease records below `leaseRoot` instead of "/".
AdapterList queryAdapters(const std::filesystem::path& leaseRoot);

} // namespace morvale
