# Most of the build's time went into parsing the same standard, Qt and GoogleTest headers in
# every source file. Each target named here parses them once, into a precompiled header.
set(VX_PCH_STD <algorithm> <array> <atomic> <cstdint> <cstring> <functional> <map> <memory>
               <mutex> <optional> <set> <string> <thread> <vector>)
set(VX_PCH_QT_WIDGETS <QAction> <QApplication> <QCheckBox> <QComboBox> <QGroupBox> <QKeyEvent>
                      <QLabel> <QLineEdit> <QMenu> <QPainter> <QPushButton> <QString> <QTabWidget>
                      <QTimer> <QWidget>)
set(VX_PCH_TEST <gtest/gtest.h> <gmock/gmock.h> <filesystem> <fstream> <sstream>)

# vx_precompile_qt_widgets(target...): the libraries built on Qt Widgets.
function(vx_precompile_qt_widgets)
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      target_precompile_headers(${target} PRIVATE ${VX_PCH_STD} ${VX_PCH_QT_WIDGETS})
    endif()
  endforeach()
endfunction()

# vx_precompile_test(target): a test program.
function(vx_precompile_test target)
  target_precompile_headers(${target} PRIVATE ${VX_PCH_STD} ${VX_PCH_QT_WIDGETS} ${VX_PCH_TEST})
endfunction()
