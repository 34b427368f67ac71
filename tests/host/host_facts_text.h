#pragma once
// The host queries' answers as one line of text, for comparisons that read at a
// glance; the same form in every host test, on both platforms.

#include "host/adapters.h"
#include "text/one_based_list.h"

#include <string>

namespace morvale::testing {

/// The record's index, then its fields in record order, joined by "|".
inline std::string renderRecord(const AdapterRecord& record)
{
    std::string out = std::to_string(record.index);
    for (const Text* field : {&record.description, &record.macAddress, &record.ipAddress, &record.subnetMask,
                              &record.gateway, &record.winsServer, &record.dhcpServer}) {
        out += '|';
        out += field->view();
    }
    return out;
}

/// The entries in list order, joined by ",".
inline std::string joined(const TextList& list)
{
    std::string out;
    for (const auto& entry : list) {
        if (!out.empty())
            out += ',';
        out += entry.view();
    }
    return out;
}

} // namespace morvale::testing
