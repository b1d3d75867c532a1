# The icon is a picture the program draws: its script replayed by
# diagram-replay, then the icon square magnified without smoothing by
# icon-maker. The package and the page each make their sizes with these,
# given the tools to run (a target, or a path and the target that builds it).
set(DIAGRAM_ICON_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/icon.script)

function(draw_icon_screen replay built_by output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${replay} ${DIAGRAM_ICON_SCRIPT} ${output}
    DEPENDS ${built_by} ${DIAGRAM_ICON_SCRIPT}
    COMMENT "Drawing the icon"
    VERBATIM)
endfunction()

function(magnify_icon maker built_by screen size output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${maker} ${screen} ${size} ${output}
    DEPENDS ${built_by} ${screen}
    VERBATIM)
endfunction()
