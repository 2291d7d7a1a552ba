# kx_ship(TARGET): the program goes out stripped of its symbol table; the
# unstripped file stays beside it as NAME.debug for reading crash addresses
# (gdb's symbol-file, addr2line -e).
# Every tree also writes shipped/TARGET, the path of the program, for
# scripts/dist, which asks no file system search for it.
function(kx_ship target)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/shipped/${target} CONTENT "$<TARGET_FILE:${target}>\n")
  if(NOT WIN32)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
