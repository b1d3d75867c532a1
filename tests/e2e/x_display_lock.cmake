# Read by CTest after the discovered tests of a directory: the tests that
# open windows on the one X server, or drive its pointer and focus, never run
# side by side (a window opened on top of another takes its clicks). The
# window host's own tests are discovered earlier and locked here too.
foreach(list IN ITEMS platform_window_tests_TESTS e2e_tests_TESTS window_fault_tests_TESTS)
  if(${list})
    set_tests_properties(${${list}} PROPERTIES RESOURCE_LOCK x_display)
  endif()
endforeach()
