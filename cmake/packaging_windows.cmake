# The Windows setup program (CPack's NSIS generator, run by Debian's makensis)
# and the portable .zip: the four programs at the top of the install folder,
# the players' help in Korean, the hosting notes and the licence, Start-menu
# entries that start bell_play and one that opens the help, and console
# settings with a font that has Hangul for the consoles those entries open.
# The uninstaller removes all of it again. The README stays out: it is the
# source tree's, about make and the Linux programs, and the help says in
# Korean what a Windows player needs.
install(TARGETS bell_server bell_client bell_bot bell_play RUNTIME DESTINATION .)
install(FILES docs/hosting.md DESTINATION .)

# A text for Windows' own readers: without a byte-order mark makensis reads a
# licence page, and older Notepads a file, in the system's ANSI code page,
# which would garble the Hangul; older Notepads also want CR LF.
string(ASCII 239 187 191 utf8_byte_order_mark)
function(bell_windows_text source installed_name)
  file(READ ${source} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/${installed_name} "${utf8_byte_order_mark}${text}")
  install(FILES ${CMAKE_BINARY_DIR}/${installed_name} DESTINATION .)
endfunction()
bell_windows_text(LICENSE LICENSE.txt)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt)
bell_windows_text(dist/windows/도움말.txt 도움말.txt)
set(CPACK_NSIS_MENU_LINKS 도움말.txt 도움말)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME bell-game)
set(CPACK_PACKAGE_VENDOR "the 토파룬 authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME bell-game-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY bell-game)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY bell-game)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four-player fruit-card bell game for text consoles")
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "토파룬")
set(CPACK_NSIS_INSTALLED_ICON_NAME bell_play.exe)
set(CPACK_NSIS_PACKAGE_NAME "토파룬")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)

# CMake's own setup template with Korean as its one language: with several,
# the setup program speaks whatever the system's language is, English for
# most of the players' machines.
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in nsis_template)
string(REGEX REPLACE "(  !insertmacro MUI_LANGUAGE \"[A-Za-z]+\"[^\n]*\n)+"
  "  !insertmacro MUI_LANGUAGE \"Korean\"\n" nsis_template "${nsis_template}")
file(WRITE ${CMAKE_BINARY_DIR}/nsis/NSIS.template.in "${nsis_template}")
set(CPACK_MODULE_PATH ${CMAKE_BINARY_DIR}/nsis)

# Each entry: the shortcut's name, then bell_play's arguments.
set(BELL_SHORTCUTS
  "혼자 하기|"
  "친구들과 탁자 열기|--computer-players 1"
  "친구의 탁자에 들어가기|--join")

# A console takes its settings from the key named after its title, the
# path of the shortcut that opened it or of the program, with "_" for "\\".
# GulimChe has Hangul and a fixed pitch; 16 pixels high.
# A 64-bit setup program for the 64-bit programs (it also runs where wine
# has no 32-bit half).
set(CPACK_NSIS_DEFINES "
Target amd64-unicode
!include WordFunc.nsh
!macro BellConsoleFont TITLE
  \\\${WordReplace} '\\\${TITLE}' '\\\\' '_' '+' $R9
  WriteRegStr HKCU 'Console\\\\$R9' 'FaceName' 'GulimChe'
  WriteRegDWORD HKCU 'Console\\\\$R9' 'FontFamily' 0x36
  WriteRegDWORD HKCU 'Console\\\\$R9' 'FontSize' 0x100000
  WriteRegDWORD HKCU 'Console\\\\$R9' 'FontWeight' 400
!macroend
!macro BellConsoleFontGone TITLE
  \\\${WordReplace} '\\\${TITLE}' '\\\\' '_' '+' $R9
  DeleteRegKey HKCU 'Console\\\\$R9'
!macroend")

set(create "  !insertmacro BellConsoleFont '$INSTDIR\\\\bell_play.exe'\n")
set(delete_icons "")
set(forget "  !insertmacro BellConsoleFontGone '$INSTDIR\\\\bell_play.exe'\n")
foreach(shortcut IN LISTS BELL_SHORTCUTS)
  string(REPLACE "|" ";" parts "${shortcut}")
  list(GET parts 0 title)
  list(GET parts 1 arguments)
  string(APPEND create
    "  CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\${title}.lnk' '$INSTDIR\\\\bell_play.exe' '${arguments}'\n"
    "  !insertmacro BellConsoleFont '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\${title}.lnk'\n")
  string(APPEND delete_icons "  Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\${title}.lnk'\n")
  string(APPEND forget "  !insertmacro BellConsoleFontGone '$SMPROGRAMS\\\\$START_MENU\\\\${title}.lnk'\n")
endforeach()
set(CPACK_NSIS_CREATE_ICONS_EXTRA "${create}")
set(CPACK_NSIS_DELETE_ICONS_EXTRA "${delete_icons}")
# The consoles' key and the vendor's go too when our keys were all they held
# (a fresh system got them from us). The template deletes our key under the
# vendor's only later, so it goes here first.
string(APPEND forget
  "  DeleteRegKey /ifnosubkeys /ifnovalues HKCU 'Console'\n"
  "  DeleteRegKey SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}\\\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}'\n"
  "  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}'\n")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "${forget}")
include(CPack)
