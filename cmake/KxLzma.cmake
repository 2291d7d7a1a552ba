# The LZMA SDK's C sources (public domain, version 9.22) where Debian's
# lzma-dev puts them: compiled from there, nothing of them is kept here.
# kxlzmadec is the decoder the installer links; kxlzmaenc the encoder of
# kxpack. Their headers reach only the few files that name them
# (kx_lzma_sources), since the folder also holds liblzma's headers.
set(KX_LZMA_SDK_DIR /usr/include/lzma CACHE PATH "Folder of the LZMA SDK's C sources (Debian: lzma-dev)")
if(NOT EXISTS ${KX_LZMA_SDK_DIR}/LzmaDec.c OR NOT EXISTS ${KX_LZMA_SDK_DIR}/LzmaEnc.c)
  message(FATAL_ERROR "${KX_LZMA_SDK_DIR}: no LzmaDec.c and LzmaEnc.c; install lzma-dev (scripts/setup)")
endif()

function(kx_lzma_library name)
  add_library(${name} STATIC ${ARGN})
  # Single-threaded: the SDK's match-finder thread is not packaged, and one
  # encoder per stream keeps the output the same on every machine.
  target_compile_definitions(${name} PUBLIC _7ZIP_ST)
  target_include_directories(${name} PRIVATE ${KX_LZMA_SDK_DIR})
  # Not our code: its warnings are not ours to fix.
  target_compile_options(${name} PRIVATE -w)
endfunction()

kx_lzma_library(kxlzmadec ${KX_LZMA_SDK_DIR}/LzmaDec.c)
kx_lzma_library(kxlzmaenc ${KX_LZMA_SDK_DIR}/LzmaEnc.c ${KX_LZMA_SDK_DIR}/LzFind.c)

# kx_lzma_sources(SOURCES...): these files include the SDK's headers.
function(kx_lzma_sources)
  set_property(SOURCE ${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} APPEND PROPERTY INCLUDE_DIRECTORIES ${KX_LZMA_SDK_DIR})
endfunction()
