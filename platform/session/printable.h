#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text with its control bytes written out as \xNN, so that text from
// outside (a script's, a file name on the command line) cannot steer the
// terminal that shows a message holding it.
std::string printable(std::string_view text);

// The editor's word on standard error, "diagram: " and the text as printable.
void sayOnStderr(std::string_view text);

}  // namespace platform
