# cmake -DSOURCE=PAGE -DOUTPUT=PAGE -DVERSION=V -P man_page.cmake: the manual
# page with the program's version beside its name in the title line
# (.TH TITLE SECTION DATE SOURCE MANUAL), which man shows at the foot.
file(READ ${SOURCE} page)
set(title "\n\\.TH ([^ \n]+) ([^ \n]+) ([^ \n]+) diagram ")
if(NOT page MATCHES "${title}")
  message(FATAL_ERROR "${SOURCE}: no .TH line naming the source diagram")
endif()
string(REGEX REPLACE "${title}" "\n.TH \\1 \\2 \\3 \"diagram ${VERSION}\" " page "${page}")
file(WRITE ${OUTPUT} "${page}")
