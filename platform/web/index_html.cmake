# cmake -DHTML=index.html -DSTYLE=page.css -DTOOLS=tools.txt -DDRAWS=... -DOUTPUT=... -P index_html.cmake
# Writes the page with its style sheet's link replaced by the sheet itself,
# a button for each tool of the editor's table in place of the marker, and
# what the program draws (DRAWS) for @DIAGRAM_DRAWS@.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../editor/tool_table.cmake)
file(READ ${HTML} html)
file(READ ${STYLE} style)

# replace_once(TEXT REPLACEMENT): in html, which must hold TEXT.
macro(replace_once text replacement)
  string(FIND "${html}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${HTML} has no ${text}")
  endif()
  string(REPLACE "${text}" "${replacement}" html "${html}")
endmacro()

replace_once("<link rel=\"stylesheet\" href=\"page.css\">" "<style>\n${style}</style>")

# Each types its key, Alt and the tool's letter, as the page's keyboard would.
read_tool_table(${TOOLS})
set(buttons "")
foreach(letter label IN ZIP_LISTS TOOL_LETTERS TOOL_LABELS)
  string(TOLOWER ${label} id)
  string(TOUPPER ${letter} key)
  string(APPEND buttons "        <button id=\"tool-${id}\" type=\"button\" data-code=\"Key${key}\" data-key=\"${letter}\""
    " data-alt>${label} <kbd>Alt+${key}</kbd></button>\n")
endforeach()
replace_once("        <!-- the tools' buttons, from editor/tools.txt -->\n" "${buttons}")
string(REPLACE "@DIAGRAM_DRAWS@" "${DRAWS}" html "${html}")
file(WRITE ${OUTPUT} "${html}")
