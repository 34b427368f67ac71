#pragma once
// A list indexed from 1 whose out-of-range indexing raises the run-time fault
// before any element is touched.

#include "text/runtime_fault.h"
#include "text/text.h"

#include <utility>
#include <vector>

namespace morvale {

template <typename T> class OneBasedList {
public:
    OneBasedList() = default;
    OneBasedList(std::initializer_list<T> items) : m_items(items) {}

    Int count() const { return static_cast<Int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    void append(T item) { m_items.push_back(std::move(item)); }

    const T& at(Int index) const
    {
        if (index < 1)
            raiseRuntimeFault(FaultCode::IndexBelowOne);
        if (index > count())
            raiseRuntimeFault(FaultCode::IndexBeyondEnd);
        return m_items[static_cast<std::size_t>(index - 1)];
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    friend bool operator==(const OneBasedList&, const OneBasedList&) = default;

private:
    std::vector<T> m_items;
};

using TextList = OneBasedList<Text>;

} // namespace morvale
