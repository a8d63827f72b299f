#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mirebay {

// Text from a page or a server as it may stand in an error line: control characters (C0, DEL,
// C1) and bytes that are no UTF-8 shown as \xNN or \u00NN so that nothing reaches the terminal
// as a command or splits the line, and a value longer than maxBytes shortened in its middle,
// never inside a character.
std::string forMessage(std::string_view text, std::size_t maxBytes = 300);

// A line as the programs print it, escaped as forMessage does and never shortened. Every line
// printed that may hold text from a page, a file name or a journal goes through here; escaped
// text passes unchanged.
std::string forTerminal(std::string_view line);

}  // namespace mirebay
