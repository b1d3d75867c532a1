# What makes the page an installable app that opens offline: its icons,
# drawn by the program itself as the package's are, and a service worker
# that keeps the page's files under a name made from their contents.
# Wants page_dir, page_sources (the files made in it so far) and
# minify_script.

# diagram-replay and icon-maker run at build time, so they are built
# natively beside the page, without the window program.
include(ExternalProject)
find_program(native_cxx NAMES c++ g++ clang++ clang++-14 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(icon_tools ${CMAKE_BINARY_DIR}/icon-tools)
ExternalProject_Add(icon_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${icon_tools}
  # Built as the default preset builds them; tools, not part of the page.
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=${native_cxx} -DDIAGRAM_WINDOW=OFF
    -DDIAGRAM_WERROR=${DIAGRAM_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${icon_tools} --target diagram-replay icon-maker
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${icon_tools}/bin/diagram-replay ${icon_tools}/bin/icon-maker)

include(${PROJECT_SOURCE_DIR}/packaging/icon.cmake)
set(icon_screen ${icon_tools}/icon-screen.png)
draw_icon_screen(${icon_tools}/bin/diagram-replay "icon_tools;${icon_tools}/bin/diagram-replay" ${icon_screen})
# The page's own icon, in the browser's tab, and the sizes an installed web
# app is asked for.
set(page_icons)
foreach(size 32 192 512)
  magnify_icon(${icon_tools}/bin/icon-maker "icon_tools;${icon_tools}/bin/icon-maker" ${icon_screen} ${size}
    ${page_dir}/icon-${size}.png)
  list(APPEND page_icons icon-${size}.png)
endforeach()

# The pictures of the page that docs/web.md shows, for the browser's
# install dialog; not kept offline.
foreach(form desktop phone)
  add_custom_command(OUTPUT ${page_dir}/screenshot-${form}.png
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/page-${form}.png ${page_dir}/screenshot-${form}.png
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/page-${form}.png
    VERBATIM)
  list(APPEND page_screenshots ${page_dir}/screenshot-${form}.png)
endforeach()

set(kept_files ${page_sources} ${page_icons})
set(kept_paths ${kept_files})
list(TRANSFORM kept_paths PREPEND ${page_dir}/)
string(REPLACE ";" "," kept_list "${kept_files}")
set(worker_source ${CMAKE_CURRENT_BINARY_DIR}/service-worker.js)
set(worker_template ${PROJECT_SOURCE_DIR}/platform/web/service-worker.js)
set(worker_script ${PROJECT_SOURCE_DIR}/platform/web/service_worker.cmake)
add_custom_command(OUTPUT ${worker_source}
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${page_dir} -DFILES=${kept_list} -DTEMPLATE=${worker_template}
    -DOUTPUT=${worker_source} -P ${worker_script}
  DEPENDS ${kept_paths} ${worker_template} ${worker_script}
  COMMENT "Naming the page's build for its service worker"
  VERBATIM)
set(worker ${page_dir}/service-worker.js)
minify_script(${worker_source} ${worker})
add_custom_target(installable_page ALL DEPENDS ${worker} ${page_screenshots})
