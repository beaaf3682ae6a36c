# The system-wide desktop files of `make install`: the program's launcher with the
# ".vant" type, the shared-mime-info package, the icon, and the "Add to Vantrel"
# entries of Dolphin and Nemo calling the helper installed beside the program. The
# per-user registration (the settings dialog and the keywords) writes the same kind
# of files under the user's folders instead (core/items/system/ShellRegistration.cpp).

# `path` as one argument of a desktop entry's Exec key: quoted when it holds a
# reserved character ("`$\ escaped), then the string escape (\ doubled), "%" doubled.
function(vant_desktop_exec out path)
  set(value "${path}")
  if(value MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  if(value MATCHES "%")
    # GLib looks the program up before it expands "%%": through env it is an argument.
    string(REPLACE "%" "%%" value "${value}")
    set(value "env ${value}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

include(GNUInstallDirs)
vant_desktop_exec(VANT_EXEC_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}/Vantrel")
vant_desktop_exec(VANT_EXEC_HELPER "${CMAKE_INSTALL_FULL_BINDIR}/vantrel-add")
set(desktop_out ${CMAKE_BINARY_DIR}/desktop)
configure_file(cmake/desktop/vantrel.desktop.in ${desktop_out}/vantrel.desktop @ONLY)
configure_file(cmake/desktop/vantrel-add.desktop.in ${desktop_out}/vantrel-add.desktop @ONLY)
configure_file(cmake/desktop/vantrel-add.nemo_action.in ${desktop_out}/vantrel-add.nemo_action @ONLY)

install(TARGETS Vantrel vantrel-add vantc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${desktop_out}/vantrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES cmake/desktop/vantrel-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME vantrel.xml)
install(FILES resources/vantrel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES resources/vantrel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/vantrel)
install(PROGRAMS ${desktop_out}/vantrel-add.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus)
install(FILES ${desktop_out}/vantrel-add.nemo_action DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions)
