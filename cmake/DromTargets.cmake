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
  add_library(${target} SHARED ${A_SOURCES} $<TARGET_OBJECTS:drom_library_entries>)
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

# drom_add_test_suites(<target> <environment>): registers each GoogleTest test suite of the
# test binary as one CTest test named after the suite, which runs every test of the suite
# (--gtest_filter=<suite>.*) in one process with the given environment. A sanitized process
# costs much to start, so one per suite rather than one per test; a failure still names
# its test in the output. The suites are listed when the binary is built
# (cmake/DromListSuites.cmake); the test file reads that list when CTest runs. Words after
# the environment are a command that runs the binary (its arguments following them), such
# as the desktop tests' display and window manager; exit status 77 of such a run is a skip.
function(drom_add_test_suites target environment)
  set(launcher "")
  set(launched_properties "")
  if(ARGN)
    foreach(word IN LISTS ARGN)
      string(APPEND launcher "\"${word}\" ")
    endforeach()
    set(launched_properties "SKIP_RETURN_CODE 77")
  endif()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt)
  set(test_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}> -D LIST_FILE=${list_file}
            -P ${PROJECT_SOURCE_DIR}/cmake/DromListSuites.cmake
    BYPRODUCTS ${list_file}
    VERBATIM)
  file(GENERATE OUTPUT ${test_file} CONTENT
"if(NOT EXISTS \"${list_file}\")
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
  return()
endif()
file(STRINGS \"${list_file}\" suites)
foreach(suite IN LISTS suites)
  add_test(\"\${suite}\" ${launcher}\"$<TARGET_FILE:${target}>\" \"--gtest_filter=\${suite}.*\")
  set_tests_properties(\"\${suite}\" PROPERTIES
    WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\"
    ENVIRONMENT \"${environment}\" ${launched_properties})
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${test_file})
endfunction()

# drom_test_unity(<target>): the test sources of a binary are compiled as unity sources of
# a few files each. A sanitized test source costs seconds even when empty (the precompiled
# GoogleTest header, GoogleTest's own templates, the sanitizers), and the same templates are
# instantiated again in every source; batched, each unity source pays that once (about 10 s
# of a sanitized test unity source, against 3 s for each test file in it), so the batches
# are of sixteen files: eight paid it twice as often. A test file
# therefore keeps its helpers in a namespace named after the file, never an anonymous one,
# which would meet the other files' in the same unity source. The product libraries are
# compiled file by file unless DROM_UNITY_PRODUCT is on (see drom_unity_product_libraries).
set(DROM_TEST_UNITY_BATCH_SIZE 16)
function(drom_test_unity target)
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON
    UNITY_BUILD_BATCH_SIZE ${DROM_TEST_UNITY_BATCH_SIZE})
endfunction()

# drom_unity_product_libraries(): with DROM_UNITY_PRODUCT (set by ./build.sh test) every
# library target of the project compiles as unity sources of sixteen files, as the test
# binaries do. A sanitized product source costs seconds in the standard headers and the
# templates every file instantiates again (about 6 s a unity source, under a second for each
# file in it); batched, the libraries take about half the compile time. The developer's build
# (the option off) keeps compiling them file by file, so each file is still checked to include
# what it uses. A file whose private names would clash with another file's is marked
# SKIP_UNITY_BUILD_INCLUSION in its module's CMakeLists; a library whose files clash in more
# places keeps smaller batches through its DROM_UNITY_BATCH_SIZE property. Called
# once the whole tree is configured; targets with a single source gain nothing and stay as they
# are, as do those that already chose (the test binaries).
set(DROM_PRODUCT_UNITY_BATCH_SIZE 16)
function(drom_unity_product_libraries)
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${children})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
        continue()
      endif()
      get_target_property(chosen ${target} UNITY_BUILD)
      get_target_property(sources ${target} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.(cpp|c)$")
      list(LENGTH sources count)
      if(chosen OR count LESS 2)
        continue()
      endif()
      get_target_property(batch ${target} DROM_UNITY_BATCH_SIZE)
      if(NOT batch)
        set(batch ${DROM_PRODUCT_UNITY_BATCH_SIZE})
      endif()
      set_target_properties(${target} PROPERTIES
        UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE ${batch})
    endforeach()
  endwhile()
endfunction()

# drom_test(<target> SOURCES <files...> LINK <libs...>): a GoogleTest binary registered with CTest.
function(drom_test target)
  if(NOT DROM_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_LINK} drom_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    DROM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DROM_SHARED_DIR="${DROM_SHARED_DIR}")
  target_precompile_headers(${target} REUSE_FROM drom_gtest_pch)
  drom_test_unity(${target})
  drom_add_test_suites(${target} "DROM_SHARED_DIR=${DROM_SHARED_DIR}")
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
  target_link_libraries(${target} PRIVATE ${A_LINK} drom_qt_test_main drom_test_support Qt6::Test GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_compile_definitions(${target} PRIVATE
    DROM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DROM_BINARY_DIR="${CMAKE_BINARY_DIR}"
    DROM_SHARED_DIR="${DROM_SHARED_DIR}")
  target_precompile_headers(${target} REUSE_FROM drom_qt_gtest_pch)
  drom_test_unity(${target})
  drom_add_test_suites(${target}
    "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan_qt.supp:print_suppressions=0")
endfunction()

# drom_desktop_test(<target> SOURCES <files...> LINK <libs...>): a GoogleTest binary of the
# graphical programs whose tests need a real desktop: where the window manager places a
# window, which window lies on top and which has the focus. Built as drom_qt_test's; each
# suite runs through tests/desktop/under_wm.sh, on an X display of its own (Xvfb) under
# openbox, so suites run side by side. Skipped (77) where those programs are missing,
# except under CI.
function(drom_desktop_test target)
  if(NOT DROM_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_LINK} drom_qt_test_main drom_test_support Qt6::Test GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_compile_definitions(${target} PRIVATE
    DROM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DROM_BINARY_DIR="${CMAKE_BINARY_DIR}"
    DROM_SHARED_DIR="${DROM_SHARED_DIR}")
  target_precompile_headers(${target} REUSE_FROM drom_qt_gtest_pch)
  drom_test_unity(${target})
  drom_add_test_suites(${target}
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan_qt.supp:print_suppressions=0"
    ${PROJECT_SOURCE_DIR}/tests/desktop/under_wm.sh)
endfunction()
