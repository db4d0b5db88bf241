# tambrel_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [GUI] [ENV k=v...]
#                  [LAUNCHER <command...>] [LABELS <labels...>] [SUITE <suite>])
# Builds one GoogleTest executable and registers it with ctest. GUI tests get
# Qt's offscreen platform, a private runtime folder and a QApplication main.
# A launcher runs the test inside it (dbus-run-session --, for one).
# Every test is labelled with its suite: the name of its folder, or SUITE
# where a folder holds more than one suite; the label "threads"
# marks a test the thread sanitizer runs, and the target tambrel_threads_tests
# builds exactly those.
find_package(GTest REQUIRED)
add_custom_target(tambrel_threads_tests)

set(TAMBREL_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${TAMBREL_TEST_RUNTIME_DIR})
file(CHMOD ${TAMBREL_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(tambrel_add_test)
  cmake_parse_arguments(T "GUI" "NAME;TIMEOUT;SUITE" "SOURCES;LIBS;ENV;LAUNCHER;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE tambrel_gui_test_main Qt6::Widgets Qt6::Test)
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_LAUNCHER} $<TARGET_FILE:${T_NAME}>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(suite ${T_SUITE})
  if(NOT suite)
    get_filename_component(suite ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  if("threads" IN_LIST T_LABELS)
    add_dependencies(tambrel_threads_tests ${T_NAME})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${suite};${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${TAMBREL_TEST_RUNTIME_DIR};SDL_AUDIODRIVER=dummy;TAMBREL_BIN_DIR=${CMAKE_BINARY_DIR}/bin;${T_ENV}")
endfunction()
