# QUILLANE_SANITIZE="address;undefined" builds everything with those sanitizers.
if(QUILLANE_SANITIZE)
  list(JOIN QUILLANE_SANITIZE "," _quillane_sanitizers)
  add_compile_options(-fsanitize=${_quillane_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_quillane_sanitizers})
endif()
