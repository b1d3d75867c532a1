# The build flags of a Debian package, as dpkg-buildflags gives them with
# every hardening feature: the preprocessor's (FORTIFY), which CMake reads
# from nowhere of its own, the compiler's (the stack protector, the source
# folder mapped to "." for a build that does not depend on where it ran) and
# the linker's (RELRO, BIND_NOW). They come before the build type's, whose
# optimisation level wins. Stack clash protection and control-flow
# protection, which newer dpkg gives too, are added where the compiler has
# them, so that hardening-check finds every one of its features.
include(CheckCXXCompilerFlag)
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(debian_flags area variable)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${area}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${variable} "${flags}" PARENT_SCOPE)
endfunction()

debian_flags(CPPFLAGS cppflags)
debian_flags(CXXFLAGS cxxflags)
debian_flags(LDFLAGS ldflags)
string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ldflags}")
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "has${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known} AND NOT cxxflags MATCHES "${flag}")
    string(APPEND CMAKE_CXX_FLAGS " ${flag}")
  endif()
endforeach()
