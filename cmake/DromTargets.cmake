# Helpers shared by the module CMakeLists files.

# drom_entry_library(<target> OUTPUT <name> ENTRIES <symbols...> SOURCES <files...> LINK <libs...>)
# Builds lib<name>.so into the shared directory of the installation tree. A linker
# version script keeps every symbol local except the named entries, so helpers of the
# common library never leak between libraries. Every entry library also carries the
# list-box printer entries and LibMain.
function(drom_entry_library target)
  cmake_parse_arguments(A "" "OUTPUT" "ENTRIES;SOURCES;LINK" ${ARGN})
  set(entries ${A_ENTRIES} LibMain _wpFprintf _wpPrintf)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${A_OUTPUT}.map)
  list(JOIN entries "; " joined)
  file(WRITE ${map} "{\n  global: ${joined};\n  local: *;\n};\n")
  add_library(${target} SHARED ${A_SOURCES} ${PROJECT_SOURCE_DIR}/compiler/common/library_entries.cpp)
  target_link_libraries(${target} PRIVATE ${A_LINK} drom_common)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${A_OUTPUT}
    LIBRARY_OUTPUT_DIRECTORY ${DROM_SHARED_DIR}
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN"
    LINK_DEPENDS ${map})
  target_link_options(${target} PRIVATE "-Wl,--version-script=${map}" "-Wl,--no-undefined")
endfunction()

# drom_program(<target> OUTPUT <name> SOURCES <files...> LINK <libs...>)
# A console program of the shared directory.
function(drom_program target)
  cmake_parse_arguments(A "" "OUTPUT" "SOURCES;LINK" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_LINK})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${A_OUTPUT}
    RUNTIME_OUTPUT_DIRECTORY ${DROM_SHARED_DIR}
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
endfunction()

# drom_test(<target> SOURCES <files...> LINK <libs...>): a GoogleTest binary registered with CTest.
function(drom_test target)
  if(NOT DROM_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_LINK} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    DROM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DROM_SHARED_DIR="${DROM_SHARED_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "DROM_SHARED_DIR=${DROM_SHARED_DIR}")
endfunction()

# drom_qt_test(<target> SOURCES <files...> LINK <libs...>): a GoogleTest binary of the
# graphical programs. Its main starts a QApplication on the offscreen platform; each test
# gets its own temporary directory (TMPDIR, so the command channels of parallel tests never
# meet) and configuration directory. Leaks that Qt and fontconfig keep until the process
# ends are suppressed by tests/lsan_qt.supp, which names only their frames.
function(drom_qt_test target)
  if(NOT DROM_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_LINK} drom_qt_test_main Qt6::Test GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_compile_definitions(${target} PRIVATE
    DROM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DROM_BINARY_DIR="${CMAKE_BINARY_DIR}"
    DROM_SHARED_DIR="${DROM_SHARED_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan_qt.supp:print_suppressions=0")
endfunction()
