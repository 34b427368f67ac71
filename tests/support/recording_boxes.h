#pragma once
// A ResultBoxes for tests: keeps every (box, text) write in the order it came.

#include "lookup/result_boxes.h"
#include "text/cp936.h"

#include <ostream>
#include <string>
#include <vector>

namespace morvale::testing {

/// One setBoxText call.
struct BoxWrite {
    Box box;
    Text text;

    friend bool operator==(const BoxWrite&, const BoxWrite&) = default;
};

/// The control name of `box`, for messages.
inline const char* boxName(Box box)
{
    switch (box) {
    case Box::编辑框1:
        return "编辑框1";
    case Box::编辑框2:
        return "编辑框2";
    case Box::编辑框3:
        return "编辑框3";
    case Box::编辑框4:
        return "编辑框4";
    case Box::编辑框5:
        return "编辑框5";
    case Box::编辑框6:
        return "编辑框6";
    case Box::编辑框9:
        return "编辑框9";
    case Box::编辑框11:
        return "编辑框11";
    }
    return "unknown box";
}

/// Shows a write as `编辑框5 <- "text"` with the text in UTF-8 in test failures.
inline void PrintTo(const BoxWrite& write, std::ostream* out)
{
    *out << boxName(write.box) << " <- \"" << cp936ToUtf8(write.text) << '"';
}

/// Records every write; nothing is ever displayed.
class RecordingBoxes : public ResultBoxes {
public:
    void setBoxText(Box box, const Text& text) override { m_writes.push_back({box, text}); }

    /// Every write so far, oldest first.
    const std::vector<BoxWrite>& writes() const { return m_writes; }

    /// The texts written to `box`, oldest first.
    std::vector<Text> textsOf(Box box) const
    {
        std::vector<Text> texts;
        for (const BoxWrite& write : m_writes) {
            if (write.box == box)
                texts.push_back(write.text);
        }
        return texts;
    }

    /// What `box` shows now: its last write, or the empty text when never written.
    Text shownIn(Box box) const
    {
        for (auto it = m_writes.rbegin(); it != m_writes.rend(); ++it) {
            if (it->box == box)
                return it->text;
        }
        return Text();
    }

    /// Forgets every write.
    void clear() { m_writes.clear(); }

private:
    std::vector<BoxWrite> m_writes;
};

} // namespace morvale::testing
