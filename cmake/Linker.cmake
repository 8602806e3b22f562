# Links with mold where it is there (tools/setup.sh installs it): the build
# links some thirty programs with their debug info, which GNU ld spends
# seconds on each.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold QUILLANE_HAVE_MOLD)
if(QUILLANE_HAVE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()
