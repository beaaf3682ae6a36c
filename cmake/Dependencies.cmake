# System libraries (installed by scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(pugixml REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
# gettext's msgfmt compiles the language catalogues.
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)

# QuickJS ships as a non-PIC static archive: link it into static libraries and
# executables only.
find_path(QUICKJS_INCLUDE_DIR quickjs.h PATH_SUFFIXES quickjs REQUIRED)
find_library(QUICKJS_LIBRARY NAMES libquickjs.a quickjs PATH_SUFFIXES quickjs REQUIRED)
add_library(vant_quickjs INTERFACE)
target_include_directories(vant_quickjs SYSTEM INTERFACE ${QUICKJS_INCLUDE_DIR})
target_link_libraries(vant_quickjs INTERFACE ${QUICKJS_LIBRARY} m ${CMAKE_DL_LIBS} Threads::Threads)

if(VANT_TESTS)
  find_package(GTest REQUIRED)
endif()

# The desktop program only; the engine libraries and vantc never see Qt.
if(VANT_GUI)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets DBus Network Test)
endif()
