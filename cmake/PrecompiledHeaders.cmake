# Precompiled headers. Most of a file's compile goes into parsing the same
# standard and Qt headers again; the libraries and the artwork tool parse
# them once (the command-line tool reuses the core's). The test programs do
# without: with the standard headers precompiled, GCC 12 at -O2 reported its
# false -Warray-bounds on std::string's inlined copies in one of their files.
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

# ccache takes no file compiled with a precompiled header unless told to
# overlook the header's macros and times: where ccache is the launcher, its
# cache saves more than the headers would, and they are left out.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT DEFINED CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()
