# kestro_add_test(NAME [POSTGRES] SOURCES... LIBS ...): one Qt Test executable run
# headless by CTest. POSTGRES adds a second entry NAME_pg running the same
# executable with its test servers on PostgreSQL (tests/support/testserver.h).
function(kestro_add_test name)
  cmake_parse_arguments(T "POSTGRES" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES KESTRO_TEST_SUITE ON)
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  kestro_register_test(${name} ${name} ${T_TIMEOUT} "")
  if(T_POSTGRES)
    kestro_register_test(${name}_pg ${name} ${T_TIMEOUT} "KESTRO_TEST_BACKEND=postgres")
  endif()
endfunction()

function(kestro_register_test test exe timeout extra_env)
  add_test(NAME ${test} COMMAND ${exe})
  # Each suite has a home of its own, so suites running side by side never share
  # a settings file or a data folder.
  set(home ${CMAKE_BINARY_DIR}/testhome/${test})
  file(MAKE_DIRECTORY ${home}/config ${home}/data ${home}/cache)
  set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache")
  if(extra_env)
    list(APPEND env ${extra_env})
  endif()
  set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "${env}")
endfunction()
