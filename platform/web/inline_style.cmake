# cmake -DHTML=index.html -DSTYLE=page.css -DOUTPUT=... -P inline_style.cmake
# Writes the page with its style sheet's link replaced by the sheet itself.
file(READ ${HTML} html)
file(READ ${STYLE} style)
set(link "<link rel=\"stylesheet\" href=\"page.css\">")
string(FIND "${html}" "${link}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${HTML} has no ${link}")
endif()
string(REPLACE "${link}" "<style>\n${style}</style>" html "${html}")
file(WRITE ${OUTPUT} "${html}")
