# minify_script(SOURCE OUTPUT [DEPENDS...]): the page's scripts are served
# minified, with Debian's terser, which finds its modules in
# /usr/share/nodejs. Function and class names are kept, so that the stack
# of an error still says where it came from.
find_program(terser_program terser REQUIRED)
set(terser ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${terser_program})

function(minify_script source output)
  get_filename_component(name ${output} NAME)
  add_custom_command(OUTPUT ${output}
    COMMAND ${terser} ${source} --compress --mangle --keep-fnames --keep-classnames --output ${output}
    DEPENDS ${source} ${ARGN}
    COMMENT "Minifying ${name}"
    VERBATIM)
endfunction()
