# Read by CTest after the discovered tests of this directory: the tests that
# drive the one X server's pointer and focus never run side by side.
foreach(list IN ITEMS e2e_tests_TESTS window_fault_tests_TESTS)
  if(${list})
    set_tests_properties(${${list}} PROPERTIES RESOURCE_LOCK x_display)
  endif()
endforeach()
