# One static library per source folder; sources are picked up by glob so that a new
# file needs no edit here. Include paths are rooted at src/ ("platform/Utf8.h").
function(vant_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "/${ex}$")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_UNPARSED_ARGUMENTS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_UNPARSED_ARGUMENTS})
  endif()
endfunction()

# One test executable per *_test.cpp, so a test file builds and runs on its own.
# tests/support/*.cpp are shared helpers, compiled once as an object library (objects
# are always linked, so the global test environment they register is never dropped).
function(vant_tests dir lib)
  if(NOT TARGET vant_test_support)
    file(GLOB_RECURSE support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
    add_library(vant_test_support OBJECT ${support})
    target_include_directories(vant_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(vant_test_support PUBLIC GTest::gtest GTest::gmock)
  endif()
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp)
  foreach(t IN LISTS tests)
    get_filename_component(tname ${t} NAME_WE)
    add_executable(${tname} ${t})
    target_link_libraries(${tname} PRIVATE ${lib} vant_test_support GTest::gtest_main)
    target_compile_definitions(${tname} PRIVATE
      VANT_BINARY_DIR="${CMAKE_BINARY_DIR}" VANT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "VANTC=$<TARGET_FILE:vantc>")
    # End-to-end tests run the real program.
    if(dir MATCHES "tests/console")
      add_dependencies(${tname} vantc)
    endif()
  endforeach()
endfunction()

# The ".po" catalogues of lang/ compiled to ".mo" in the "Lang" folder beside the
# programs (the catalogue folder the desktop program looks in), installed like the
# other read-only resources under <prefix>/share/vantrel/.
function(vant_catalogues)
  file(GLOB pos CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/lang/*.po)
  set(mos)
  foreach(po IN LISTS pos)
    get_filename_component(name ${po} NAME_WE)
    set(mo ${CMAKE_BINARY_DIR}/Lang/${name}.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/Lang
      COMMAND ${MSGFMT_EXECUTABLE} --check -o ${mo} ${po}
      DEPENDS ${po} VERBATIM)
    list(APPEND mos ${mo})
  endforeach()
  add_custom_target(vant_lang ALL DEPENDS ${mos})
  install(FILES ${mos} DESTINATION share/vantrel/Lang)
endfunction()
