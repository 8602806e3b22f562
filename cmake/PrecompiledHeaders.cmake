# Precompiled headers. Most of a file's compile goes into parsing the same
# standard, Qt and GoogleTest headers again; each family of targets parses
# them once. A target that reuses another's header is compiled with the same
# options (GCC refuses a header made otherwise, and -Winvalid-pch says so).
# CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them (and so finds a
# file that forgot an include).

set(QUILLANE_PCH_STD
  <algorithm> <cstdint> <filesystem> <functional> <memory> <optional>
  <string> <string_view> <vector>)
set(QUILLANE_PCH_QT_GUI
  <QColor> <QImage> <QLinearGradient> <QList> <QPainter> <QPainterPath> <QString>)
set(QUILLANE_PCH_QT_WIDGETS
  ${QUILLANE_PCH_QT_GUI}
  <QApplication> <QDialog> <QLabel> <QLineEdit> <QMouseEvent> <QPointer>
  <QPushButton> <QTimer> <QWidget>)

# quillane_share_precompiled_headers(family target headers...): the first
# target of family precompiles headers, every later one reuses its header.
function(quillane_share_precompiled_headers family target)
  get_property(owner GLOBAL PROPERTY quillane_pch_${family})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY quillane_pch_${family} ${target})
  endif()
endfunction()

# ccache takes no file compiled with a precompiled header unless told to
# overlook the header's macros and times: where ccache is the launcher, its
# cache saves more than the headers would, and they are left out.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT DEFINED CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()
