# Shared build settings and helpers of the Orvalia project.

# Warnings on for every target of ours; the code is kept free of them.
function(orv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PRIVATE
    QT_USE_QSTRINGBUILDER)
endfunction()

# Precompiled headers for the test programs. Each test includes QtTest, which
# brings in every QtCore header, and parsing them was most of the cost of
# compiling a test (16 s instead of 25 s for one engine test on one core).
# Two header sets are compiled once each and reused by every test of the same
# kind: "core" for the areas without widgets, "widgets" for the rest. The
# layer libraries include few headers per file and compile faster without a
# large precompiled header to load. A target whose compile flags differ from
# its set's is still correct: the compiler then reads the headers as text.
option(ORV_PRECOMPILED_HEADERS "Reuse precompiled Qt headers across targets" ON)

set(_orv_core_headers
  <QtCore/QtCore> <algorithm> <array> <cmath> <functional> <map> <memory>
  <optional> <set> <string> <utility> <vector>)
set(_orv_widgets_headers ${_orv_core_headers}
  <QtGui/QColor> <QtGui/QFont> <QtGui/QFontMetricsF> <QtGui/QImage>
  <QtGui/QPainter> <QtGui/QPixmap> <QtGui/QTextCursor> <QtGui/QTextDocument>
  <QtGui/QTextTable> <QtGui/QAction> <QtWidgets/QApplication>
  <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QLabel>
  <QtWidgets/QLineEdit> <QtWidgets/QPushButton> <QtWidgets/QTableView>
  <QtWidgets/QHeaderView> <QtWidgets/QMenu> <QtWidgets/QMessageBox>
  <QtWidgets/QTextEdit> <QtWidgets/QBoxLayout> <QtPrintSupport/QPrinter>)

function(orv_precompiled_header_sets)
  if(NOT ORV_PRECOMPILED_HEADERS)
    return()
  endif()
  foreach(_set core widgets)
    add_library(orv_pch_${_set} STATIC "${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp")
    orv_warnings(orv_pch_${_set})
    foreach(_header IN LISTS _orv_${_set}_headers)
      target_precompile_headers(orv_pch_${_set} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${_header}>")
    endforeach()
  endforeach()
  target_link_libraries(orv_pch_core PRIVATE Qt6::Core)
  target_link_libraries(orv_pch_widgets PRIVATE Qt6::Widgets Qt6::PrintSupport)
endfunction()

# Makes target reuse the precompiled header set "core" or "widgets".
function(orv_precompiled target set)
  if(ORV_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM orv_pch_${set})
    # A precompiled header the compiler cannot use is said in the build log.
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endif()
endfunction()

# One library per layer, made of every source file in the layer's folder and
# its subfolders (a subfolder's headers are included by their path from the
# layer, as "chart/chartpainter.h"). A layer whose folder holds no source yet
# defines no target.
function(orv_layer_library name folder)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       "${folder}/*.cpp" "${folder}/*.h" "${folder}/*.qrc")
  list(FILTER _sources EXCLUDE REGEX "/\\.#")
  if(NOT _sources)
    return()
  endif()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC "${folder}")
  orv_warnings(${name})
  target_compile_definitions(${name} PUBLIC
    ORV_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    ORV_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    ORV_VERSION_PATCH=${PROJECT_VERSION_PATCH}
    ORV_VERSION_TWEAK=${PROJECT_VERSION_TWEAK})
endfunction()

# The environment of a test: offscreen widgets, a private HOME and XDG folders
# under home (so that no test touches the real user's settings or files), and
# the given locale.
function(orv_test_environment out home locale)
  set(${out} "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;XDG_STATE_HOME=${home}/.local/state;TMPDIR=${home}/tmp;LC_ALL=${locale};LANG=${locale}" PARENT_SCOPE)
  file(MAKE_DIRECTORY "${home}/tmp")
endfunction()

# Every tests/<area>/tst_<unit>.cpp is one QtTest executable, registered with
# CTest as <area>/<unit> and run under the Spanish locale of the program's
# users (es_ES.UTF-8).
function(orv_area_tests area)
  set(_libs ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  foreach(_src IN LISTS _tests)
    get_filename_component(_name "${_src}" NAME_WE)
    string(REGEX REPLACE "^tst_" "" _unit "${_name}")
    set(_target "tst_${area}_${_unit}")
    add_executable(${_target} "${_src}")
    target_link_libraries(${_target} PRIVATE ${_libs} orv_testsupport Qt6::Test)
    orv_warnings(${_target})
    if(area MATCHES "^(store|engine|session)$")
      orv_precompiled(${_target} core)
    else()
      orv_precompiled(${_target} widgets)
    endif()
    set(_home "${CMAKE_BINARY_DIR}/testhome/${area}_${_unit}")
    # Many suites read the built template and sample plans.
    if(TARGET orv_data)
      add_dependencies(${_target} orv_data)
    endif()
    add_test(NAME "${area}/${_unit}" COMMAND ${_target})
    orv_test_environment(_env "${_home}" "es_ES.UTF-8")
    set_tests_properties("${area}/${_unit}" PROPERTIES TIMEOUT 300 ENVIRONMENT "${_env}")
  endforeach()
endfunction()

# Registers the suite <area>/<unit> once more for each locale given, as
# <area>/<unit>@<locale>: suites whose results must not depend on the locale.
function(orv_tests_also_under area unit)
  foreach(_locale IN LISTS ARGN)
    set(_name "${area}/${unit}@${_locale}")
    add_test(NAME "${_name}" COMMAND "tst_${area}_${unit}")
    orv_test_environment(_env "${CMAKE_BINARY_DIR}/testhome/${area}_${unit}_${_locale}" "${_locale}")
    set_tests_properties("${_name}" PROPERTIES TIMEOUT 300 ENVIRONMENT "${_env}")
  endforeach()
endfunction()
