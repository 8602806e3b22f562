# QUILLANE_SANITIZE="address;undefined" builds everything with those sanitizers.
if(QUILLANE_SANITIZE)
  list(JOIN QUILLANE_SANITIZE "," _quillane_sanitizers)
  add_compile_options(-fsanitize=${_quillane_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_quillane_sanitizers})
endif()

# QUILLANE_FUZZ=ON (clang): everything is instrumented for libFuzzer, with the
# address and undefined-behaviour sanitizers; the fuzz targets link the fuzzer.
if(QUILLANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUILLANE_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
