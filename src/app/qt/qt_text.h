#pragma once
// Where code page 936 texts meet Qt's strings.

#include "text/cp936.h"
#include "text/text.h"

#include <QString>

namespace morvale {

/// The text as Qt shows it; bytes that are not code page 936 show as U+FFFD.
inline QString toQString(const Text& text)
{
    return QString::fromStdString(cp936ToUtf8(text));
}

} // namespace morvale
