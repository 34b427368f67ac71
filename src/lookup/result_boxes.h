#pragma once
// How commands write their results: through this interface, never through widgets.

#include "text/text.h"

namespace morvale {

/// The eight read-out edit boxes of the main window.
enum class Box { 编辑框1, 编辑框2, 编辑框3, 编辑框4, 编辑框5, 编辑框6, 编辑框9, 编辑框11 };

/// The window implements this; tests use a recorder.
class ResultBoxes {
public:
    virtual ~ResultBoxes() = default;
    /// Replaces the whole text of `box`.
    virtual void setBoxText(Box box, const Text& text) = 0;
};

/// Writes `prefix` followed by `value` into `box`.
void showResult(ResultBoxes& boxes, Box box, const Text& prefix, const Text& value);

} // namespace morvale
