# Helpers shared by the folders of the tree.

# orka_part_enabled(<part> <out-var>): whether <part> is in ORKA_PARTS.
function(orka_part_enabled part out)
  if(part IN_LIST ORKA_PARTS)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# orka_add_qtest(<name> SOURCES <files...> LIBS <targets...> [DISPLAY] [TIMEOUT <s>])
#
# Builds one QtTest program into build/bin and registers it with CTest.
# Tests run without a display (QT_QPA_PLATFORM=offscreen) unless DISPLAY is
# given: those need a real X server, which `make test` provides through
# xvfb-run.
function(orka_add_qtest name)
  cmake_parse_arguments(T "DISPLAY" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  # Each test keeps its settings and caches in a home of its own under the
  # build folder: the user's own are never read or changed, and tests that
  # run at once do not share them.
  set(home "${CMAKE_CURRENT_BINARY_DIR}/${name}_home")
  set(env "ORKA_TEST_DATA=${CMAKE_CURRENT_BINARY_DIR}/${name}_data" "XDG_CONFIG_HOME=${home}/config"
      "XDG_CACHE_HOME=${home}/cache" "XDG_DATA_HOME=${home}/data" ${T_ENVIRONMENT})
  if(T_DISPLAY)
    # One X server serves the whole run: tests that show and grab windows
    # take turns, or one's windows end up in another's screen grab.
    set_tests_properties(${name} PROPERTIES LABELS "display" RESOURCE_LOCK x_display)
  else()
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
    set_tests_properties(${name} PROPERTIES LABELS "offscreen")
  endif()
  if(ORKA_SANITIZE)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0" "UBSAN_OPTIONS=print_stacktrace=1")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
endfunction()
