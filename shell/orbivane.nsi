; Orbivane's installer for 64-bit Windows, made by scripts/windows.sh:
;   cd <the installed game's folder> && makensis -NOCD -DVERSION=x.y.z
;     -DFILELIST=<its list of files> -DSIZE_KB=<its size in KB>
;     -DSOURCES=<this source tree> -DOUTFILE=<setup.exe> <this file>
; It installs the game for every user into Program Files\Orbivane, puts
; Orbivane in the Start menu and registers an uninstaller with Windows'
; list of programs. The uninstaller removes the files the installer put
; there, by name (FILELIST lists them), and the folders, shortcut and
; registry key it made, so that files of the player's own in the install
; folder stay. /S installs, and uninstalls, without a window. While the game
; runs, neither goes on: each says so and ends with status 2, and nothing
; is changed.

!ifndef VERSION | FILELIST | SIZE_KB | SOURCES | OUTFILE
  !error "VERSION, FILELIST, SIZE_KB, SOURCES and OUTFILE are defined by scripts/windows.sh"
!endif

; A 64-bit installer: the 32-bit one does not start on a Windows (or a wine)
; without 32-bit support, and it sees Program Files (x86) and the 32-bit
; registry where the game is 64-bit.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define PRODUCT "Orbivane"
!define PUBLISHER "The Orbivane developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbivane"
!define UNINSTALLER "uninstall.exe"
; The mutex the game holds by this name while it runs (platform/win_system.cpp).
!define RUNNING "Global\Orbivane.running"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Orbivane"
; Installing again goes where the last one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

; The version Windows shows in the installer's properties: four numbers.
!searchparse /noerrors "${VERSION}.0.0.0" "" VERSION_1 "." VERSION_2 "." VERSION_3 "."
VIProductVersion "${VERSION_1}.${VERSION_2}.${VERSION_3}.0"
VIFileVersion "${VERSION_1}.${VERSION_2}.${VERSION_3}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Released under the MIT licence by ${PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "${FILELIST}"

!define MUI_ICON "${SOURCES}/assets/ufoicon.ico"
!define MUI_UNICON "${SOURCES}/assets/ufoicon.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${SOURCES}/LICENSE"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Ends the installer or the uninstaller, before it has changed anything,
; while the game runs: its files are in use, and would be left half
; replaced or half removed.
!macro REFUSE_WHILE_RUNNING WHAT
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING}") p .r0'
  ${If} $0 != 0
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_OK "${PRODUCT} is running. Close the game, then run the ${WHAT} again." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
!macroend

; For every user: the Start menu of all users, and the 64-bit registry.
Function .onInit
  !insertmacro REFUSE_WHILE_RUNNING "installer"
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  !insertmacro REFUSE_WHILE_RUNNING "uninstaller"
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Orbivane" SecGame
  SectionIn RO
  ; A version installed before goes first, through its own uninstaller, so
  ; that the files it had and this one has not go with it. Run where it is
  ; (_?=), it does not copy itself away and returns when it is done; it
  ; cannot remove itself, so that is done here.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${UNINSTALLER}"
    DetailPrint "Removing the version installed in $0"
    ExecWait '"$0\${UNINSTALLER}" /S _?=$0'
    Delete "$0\${UNINSTALLER}"
    RMDir "$0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  !insertmacro ORBIVANE_INSTALL_FILES
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The game starts in its own folder, which holds its files.
  SetOutPath "$INSTDIR"
  ; Wine's shell link keeps the path of the program it starts in the
  ; system's ANSI code page alone, and reads it back from there: letters
  ; the code page lacks (CJK ones on a Western system) come back as "?",
  ; which no name holds, and the entry says "Invalid name.". For a folder
  ; with such letters the entry names the program by its short path, ASCII
  ; alone; Windows, which keeps the path in Unicode too, starts the same
  ; program by it.
  StrCpy $1 "$INSTDIR\orbivane.exe"
  System::Call 'kernel32::WideCharToMultiByte(i 0, i 0, w r1, i -1, m .r3, i ${NSIS_MAX_STRLEN}, p 0, *i .r2) i .r4'
  ${If} $2 != 0
    GetFullPathName /SHORT $3 "$INSTDIR\orbivane.exe"
    ${If} $3 != ""
      StrCpy $1 $3
    ${EndIf}
  ${EndIf}
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$1" "" "$INSTDIR\orbivane.exe" 0 \
    SW_SHOWNORMAL "" "A 3D arcade shooter: shoot the flying saucers down"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orbivane.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !insertmacro ORBIVANE_REMOVE_FILES
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Empty folders only: what the player put there stays, and so does the folder.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
