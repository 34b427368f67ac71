#include "lookup/result_boxes.h"

namespace morvale {

void showResult(ResultBoxes& boxes, Box box, const Text& prefix, const Text& value)
{
    boxes.setBoxText(box, concatText(prefix, value));
}

} // namespace morvale
