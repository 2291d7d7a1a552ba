# GoogleTest from the Debian sources: the same version for the native and the mingw build.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# kx_add_test(NAME name SOURCES ... [LIBS ...] [DISPLAY] [TIMEOUT s])
# One ctest entry per test program: every Wine start costs a second or two, so
# the cases of one program run in one process.  DISPLAY runs the program on an
# Xvfb display of its own (windows need one under Wine), in the build tree's
# window prefix, one such test at a time: they share its desktop, cursor and focus.
function(kx_add_test)
  cmake_parse_arguments(T "DISPLAY" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main)
  if(T_DISPLAY)
    add_test(NAME ${T_NAME}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-xvfb --wine-prefix ${CMAKE_BINARY_DIR}/wine ${KX_WINE_GUI} $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK kx_wine_desktop)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()
