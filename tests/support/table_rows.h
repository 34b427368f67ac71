#pragma once
// Helpers for table-driven tests, whose rows are structs with a `name` member.
//
//     struct CutCase {
//         const char* name;
//         ...
//         friend void PrintTo(const CutCase& row, std::ostream* out) { *out << row.name; }
//     };
//     INSTANTIATE_TEST_SUITE_P(Pages, PageCut, ::testing::ValuesIn(kCutCases), testing::RowName());
//
// The PrintTo beside each row type makes a failing row show its name instead of
// its bytes; it has to be declared with the type, where GoogleTest looks for it.

#include <gtest/gtest.h>

#include <string>

namespace morvale::testing {

/// Names each instance of a parameterised test after its row's `name`, which must
/// consist of letters, digits and underscores.
struct RowName {
    template <typename Row> std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return std::string(info.param.name);
    }
};

} // namespace morvale::testing
