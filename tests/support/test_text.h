#pragma once
// Texts in tests. Literals are written in UTF-8, as everywhere in the sources, and
// turned into the code page 936 bytes the program handles with cp936(); results
// are compared as bytesOf(), so that a failure shows the bytes.

#include "text/cp936.h"
#include "text/text.h"

#include <string>
#include <string_view>

namespace morvale::testing {

/// The code page 936 text of a UTF-8 literal ("：" becomes A3 BA).
inline Text cp936(std::string_view utf8)
{
    return utf8ToCp936(utf8);
}

/// The bytes of a Text, for comparisons whose failure messages show the bytes.
inline std::string bytesOf(const Text& text)
{
    return std::string(text.view());
}

} // namespace morvale::testing
