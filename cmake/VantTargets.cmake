# A precompiled header made once, in a holder target of its own, for every target that
# names it (vant_library's PCH, the tests). Each header list costs a build folder a
# hundred MiB or more per copy, so a list is made once and reused, never made again per
# library. The holder links what its users link for their flags (Qt's -fPIC and
# definitions): GCC takes a header only with the flags it was made with. So a header
# for the tests (PROGRAMS) is made as programs are compiled, one for the libraries as
# they are: position independent when they are shared libraries.
function(vant_pch holder)
  cmake_parse_arguments(ARG "PROGRAMS" "" "LINKS;DEFINES;HEADERS" ${ARGN})
  if(NOT VANT_USE_PCH OR TARGET ${holder} OR (NOT ARG_PROGRAMS AND NOT VANT_LIB_PCH))
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/${holder}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "")
  endif()
  add_library(${holder} OBJECT ${source})
  target_link_libraries(${holder} PRIVATE ${ARG_LINKS})
  target_compile_definitions(${holder} PRIVATE ${ARG_DEFINES})
  target_precompile_headers(${holder} PRIVATE ${ARG_HEADERS})
  target_compile_options(${holder} PRIVATE ${VANT_PCH_QUIET})
  if(VANT_SHARED_LIBS AND NOT ARG_PROGRAMS)
    set_target_properties(${holder} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
endfunction()

# One library per source folder (static, or shared with VANT_SHARED_LIBS); sources are
# picked up by glob so that a new file needs no edit here. Include paths are rooted at
# src/ ("platform/Utf8.h").
# PCH names the vant_pch holder whose header the library's files reuse (when
# VANT_LIB_PCH is on, that is without VANT_UNITY). With VANT_UNITY the sources are
# compiled VANT_UNITY_BATCH at a time.
function(vant_library name dir)
  cmake_parse_arguments(ARG "" "PCH" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "/${ex}$")
  endforeach()
  if(srcs)
    if(VANT_SHARED_LIBS)
      add_library(${name} SHARED ${srcs})
    else()
      add_library(${name} STATIC ${srcs})
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_UNPARSED_ARGUMENTS})
    if(VANT_LIB_PCH AND ARG_PCH)
      target_precompile_headers(${name} REUSE_FROM ${ARG_PCH})
      target_compile_options(${name} PRIVATE ${VANT_PCH_QUIET})
    endif()
    if(VANT_UNITY)
      # A file's internal names (anonymous namespace, static) share the batch's scope:
      # two files of one library must not give the same internal name two meanings.
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VANT_UNITY_BATCH})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_UNPARSED_ARGUMENTS})
  endif()
endfunction()

# One test executable per *_test.cpp, so a test file builds and runs on its own.
# With VANT_UNITY those stay out of the default build (`--target X_test` builds one), and
# make test builds one program per test folder instead, named after the folder
# (tests/core/items/tags -> core_items_tags_tests), compiled VANT_UNITY_BATCH files at a
# time: GoogleTest, JSON and Qt are read once per batch instead of once per file, and a
# dozen programs are linked instead of nearly two hundred. ctest lists every test by the
# same name either way. As in the libraries, the files of one folder must not give one
# file-local name two meanings.
# tests/support/*.cpp are shared helpers, compiled once as an object library (objects
# are always linked, so the global test environment they register is never dropped).
# GUI tests pass GUI: they get the test main that creates the QApplication, run on
# Qt's offscreen platform (the main chooses it). Qt's meta-object compiler runs for a
# GUI test file that declares a class of its own with Q_OBJECT or Q_GADGET (seen when
# CMake configures: a test that starts to declare one needs a new cmake run).
# Without VANT_UNITY and with VANT_USE_PCH the engine's tests share one precompiled
# header (GoogleTest, JSON, fmt, the standard library). The GUI tests go without one:
# with Qt in it the header was 250 MB, and loading it cost each of seventy and more files
# more than it saved (one file 14.4 CPU-s with it, 11.3 without).
function(vant_tests dir lib)
  cmake_parse_arguments(ARG "GUI" "" "" ${ARGN})
  if(NOT TARGET vant_test_support)
    file(GLOB_RECURSE support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
    add_library(vant_test_support OBJECT ${support})
    target_include_directories(vant_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(vant_test_support PUBLIC GTest::gtest GTest::gmock)
  endif()
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp)
  set(use_pch ${VANT_USE_PCH})
  if(ARG_GUI)
    set(links ${lib} vant_test_support vant_gui_test_main Qt6::Test)
    set(use_pch OFF)
  else()
    set(links ${lib} vant_test_support GTest::gtest_main)
  endif()
  if(VANT_UNITY)
    set(use_pch OFF)
  endif()
  set(defines VANT_BINARY_DIR="${CMAKE_BINARY_DIR}" VANT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(holder vant_pch_tests)
  if(tests AND use_pch)
    vant_pch(${holder} PROGRAMS LINKS ${links} DEFINES ${defines} HEADERS ${VANT_PCH_JSON} <gtest/gtest.h>)
  endif()
  set(gui "")
  if(ARG_GUI)
    set(gui GUI)
  endif()
  set(folders "")
  foreach(t IN LISTS tests)
    get_filename_component(tname ${t} NAME_WE)
    if(VANT_UNITY)
      add_executable(${tname} EXCLUDE_FROM_ALL ${t})
      get_filename_component(folder ${t} DIRECTORY)
      list(APPEND folders ${folder})
    else()
      add_executable(${tname} ${t})
    endif()
    vant_test_program(${tname} ${t} ${gui} LINKS ${links} DEFINES ${defines})
    if(use_pch)
      target_precompile_headers(${tname} REUSE_FROM ${holder})
      target_compile_options(${tname} PRIVATE ${VANT_PCH_QUIET})
    endif()
    if(NOT VANT_UNITY)
      vant_discover_tests(${tname})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*_test.cpp)
    file(RELATIVE_PATH program ${CMAKE_SOURCE_DIR}/tests ${folder})
    string(REPLACE "/" "_" program "${program}_tests")
    add_executable(${program} ${sources})
    vant_test_program(${program} ${sources} ${gui} LINKS ${links} DEFINES ${defines})
    set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VANT_UNITY_BATCH})
    vant_discover_tests(${program})
  endforeach()
endfunction()

# The links, definitions and build order of a test program made of `sources`.
function(vant_test_program target)
  cmake_parse_arguments(ARG "GUI" "" "LINKS;DEFINES" ${ARGN})
  set(sources ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  target_compile_definitions(${target} PRIVATE ${ARG_DEFINES})
  foreach(t IN LISTS sources)
    # For a test without such a class the generator still wrote and compiled an empty
    # source per test, which with the tests' precompiled header cost 11-15 CPU seconds
    # each, seventy and more times.
    file(STRINGS ${t} declares_qobject REGEX "Q_OBJECT|Q_GADGET" LIMIT_COUNT 1)
    if(ARG_GUI AND declares_qobject)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
    # A test that runs the real vantc is built after it, so building that one test never
    # leaves it running a missing or older vantc: the end-to-end tests of tests/console
    # and any other test that runs it through support/VantcRun.h.
    file(STRINGS ${t} runs_vantc REGEX "support/VantcRun\\.h" LIMIT_COUNT 1)
    if(t MATCHES "/tests/console/" OR runs_vantc)
      add_dependencies(${target} vantc)
    endif()
  endforeach()
endfunction()

# Every test of a program becomes a ctest test of its own name, listed when ctest runs.
function(vant_discover_tests target)
  # A case's name says which row it is (tests/support/CaseNames.h); the row's printed value
  # appended to it only made the name long.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "VANTC=$<TARGET_FILE:vantc>")
  set_property(GLOBAL APPEND PROPERTY VANT_TEST_PROGRAMS ${target})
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

# Fails the configuration when `target` reaches a Qt library through its links. The
# engine layers and vantc must build and run on machines without Qt; the PRIVATE and
# PUBLIC links of every layer are walked, so a Qt target slipped in anywhere below
# shows up here at once.
function(vant_check_no_qt target)
  set(todo ${target})
  set(seen "")
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^Qt[0-9]*::" OR t MATCHES "(^|/)libQt[0-9]")
      message(FATAL_ERROR "${target} links Qt (${t}); the engine must stay free of Qt")
    endif()
    if(TARGET ${t})
      get_target_property(aliased ${t} ALIASED_TARGET)
      if(aliased)
        list(APPEND todo ${aliased})
        continue()
      endif()
      set(links "")
      foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(found ${t} ${property})
        if(found)
          list(APPEND links ${found})
        endif()
      endforeach()
      foreach(l IN LISTS links)
        # Generator expressions such as $<LINK_ONLY:x> wrap plain names.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
        if(NOT l MATCHES "^\\$<")
          list(APPEND todo ${l})
        endif()
      endforeach()
    endif()
  endwhile()
endfunction()

# The desktop program's libraries: a vant_library with Qt's code generators on.
function(vant_gui_library name dir)
  vant_library(${name} ${dir} ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# Writes the project version into `template` (a ".h.in" under src/) as the header of
# the same path under the build folder's generated/, which `target` then offers on
# its include path: "core/items/settings/Version.h" stays the include line.
function(vant_version_header target template)
  if(PROJECT_VERSION_MINOR GREATER 99 OR PROJECT_VERSION_PATCH GREATER 9999)
    message(FATAL_ERROR "version ${PROJECT_VERSION}: minor has two digits, build four")
  endif()
  math(EXPR VANT_VERSION_NUMBER
    "${PROJECT_VERSION_MAJOR} * 1000000 + ${PROJECT_VERSION_MINOR} * 10000 + ${PROJECT_VERSION_PATCH}")
  set(minor ${PROJECT_VERSION_MINOR})
  if(minor LESS 10)
    set(minor "0${minor}")
  endif()
  set(VANT_VERSION_TITLE "${PROJECT_VERSION_MAJOR}.${minor}")
  string(REGEX REPLACE "^src/(.*)\\.in$" "\\1" header ${template})
  configure_file(${CMAKE_SOURCE_DIR}/${template} ${CMAKE_BINARY_DIR}/generated/${header} @ONLY)
  target_include_directories(${target} PUBLIC ${CMAKE_BINARY_DIR}/generated)
endfunction()

# The libraries are compiled in batches (VANT_UNITY), and a batch hides two faults until
# an unrelated commit shifts the batches: a source that forgets an include another file of
# its batch made, and two files giving one file-local name two meanings. This adds, for
# each library in `libs`, a twin that compiles every source of it alone and all of them in
# one unit, syntax only (cmake/syntax-only.sh), with the library's own flags. The twins
# are part of the test build, so `make test` fails on either fault; a source is checked
# again only when it or a header it reads changes.
function(vant_syntax_check)
  foreach(lib IN LISTS ARGN)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(srcs ${lib} SOURCES)
    list(FILTER srcs INCLUDE REGEX "\\.cpp$")
    set(whole ${CMAKE_BINARY_DIR}/syntax/${lib}_whole.cpp)
    list(TRANSFORM srcs PREPEND "#include \"" OUTPUT_VARIABLE lines)
    list(TRANSFORM lines APPEND "\"\n")
    string(JOIN "" content "// Every source of ${lib} in one unit: no two give one internal name two meanings.\n" ${lines})
    file(GENERATE OUTPUT ${whole} CONTENT "${content}")
    # A source's own definitions hold in the whole unit too; without them it reads as broken.
    foreach(src IN LISTS srcs)
      get_source_file_property(defs ${src} COMPILE_DEFINITIONS)
      if(defs)
        set_property(SOURCE ${whole} APPEND PROPERTY COMPILE_DEFINITIONS ${defs})
      endif()
    endforeach()
    set(twin ${lib}_syntax)
    add_library(${twin} OBJECT ${srcs} ${whole})
    target_link_libraries(${twin} PRIVATE ${lib})
    target_include_directories(${twin} PRIVATE $<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${twin} PRIVATE $<TARGET_PROPERTY:${lib},COMPILE_DEFINITIONS>)
    target_compile_options(${twin} PRIVATE $<TARGET_PROPERTY:${lib},COMPILE_OPTIONS>)
    set_target_properties(${twin} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF POSITION_INDEPENDENT_CODE ON
      CXX_COMPILER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/syntax-only.sh)
    # Generated headers (the version header, Qt's moc output) exist once the library is built.
    add_dependencies(${twin} ${lib})
  endforeach()
endfunction()
