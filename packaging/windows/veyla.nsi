; The Windows installer: a per-user install that needs no administrator rights. It puts the
; programs, README.txt and the command line's manual (veyla-cli.txt) under
; %LOCALAPPDATA%\Programs\Veyla, adds Start-menu shortcuts, an entry under Settings > Apps, the
; window under "Open with" for .jpg and .jpeg pictures and, when the user leaves that choice
; checked, the program folder to the user's PATH (HKCU only). The uninstaller takes all of it
; away again. /S installs and uninstalls silently; /NOPATH leaves PATH out.
;
; make-packages.sh runs it with:
;   VERSION       the program version, e.g. 1.0.0
;   STAGE_DIR     the folder holding the files to install
;   OUT_FILE      the installer to write
;   WITH_WINDOW   defined when the window, veyla.exe, is among the programs
;   ICON          the application's icon (.ico), when there is one

; A 64-bit installer for 64-bit programs: it also runs where no 32-bit layer is installed.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "Veyla"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Veyla"
!define SETTINGS_KEY "Software\Veyla"
!define ENVIRONMENT_KEY "Environment"
; "Open with": the window as an application that opens JPEG pictures, and a file type of its
; own that the extensions list among their other programs. The extensions' default program,
; the user's choice, is left as it is.
!define CLASSES_KEY "Software\Classes"
!define APPLICATION_KEY "${CLASSES_KEY}\Applications\veyla.exe"
!define PROGID "Veyla.Picture"
!define PROGID_KEY "${CLASSES_KEY}\${PROGID}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUT_FILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${SETTINGS_KEY}" "InstallDir"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PRODUCT} maintainers"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"
!define MUI_ABORTWARNING
!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!ifdef WITH_WINDOW
  !define MUI_FINISHPAGE_RUN "$INSTDIR\veyla.exe"
!endif
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first language is the one used where the system's is not among them.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString CommandLineShortcut ${LANG_ENGLISH} "Veyla command line"
LangString CommandLineShortcut ${LANG_SIMPCHINESE} "Veyla 命令行"
LangString PathSection ${LANG_ENGLISH} "Add Veyla to my PATH (veyla-cli in any new console)"
LangString PathSection ${LANG_SIMPCHINESE} "把 Veyla 加入我的 PATH（在新开的控制台中直接使用 veyla-cli）"
LangString PathUnchanged ${LANG_ENGLISH} "Your PATH was left as it is: it is too long to change safely, or not text. Change it by hand if you need to."
LangString PathUnchanged ${LANG_SIMPCHINESE} "您的 PATH 未作改动：它太长，无法安全修改，或者不是文本。如有需要，请手动修改。"
LangString PathEntryLeft ${LANG_ENGLISH} "$1 is still on your PATH: the PATH is too long to change safely, or not text. Remove it by hand if you need to."
LangString PathEntryLeft ${LANG_SIMPCHINESE} "$1 仍在您的 PATH 中：PATH 太长，无法安全修改，或者不是文本。如有需要，请手动删除。"
LangString PictureType ${LANG_ENGLISH} "JPEG picture"
LangString PictureType ${LANG_SIMPCHINESE} "JPEG 图片"

; The user's own PATH (HKCU\Environment), edited only when the whole of it fits in an NSIS string
; with room to spare, so that nothing of it is ever cut off.
;   ReadUserPath: $1 the entry that may be added. Gives the value in $0 ("" when there is none) and
;     its type in $8 (REG_SZ 1 or REG_EXPAND_SZ 2; 2, as Windows makes it, when there is none);
;     sets the error flag when the value must be left alone.
;   WriteUserPath: writes $0 with the type $8 (an empty PATH removes the value) and tells the
;     running programs, so that consoles opened from now on see it.
;   RemovePathEntry: takes out of $0 the first entry that is $1 (letter case aside, with or
;     without a closing backslash) and the separator before it (after it, for the first entry);
;     $2 is 1 when there was one, 0 otherwise.
;   ForgetPathEntry: takes out of the user's PATH the entry that the install added, if any.
!macro PATH_FUNCTIONS un
Function ${un}ReadUserPath
  ClearErrors
  ; The type and size of the value, as it is stored (unexpanded).
  ; -2147483647: HKEY_CURRENT_USER, sign-extended as a 64-bit handle; 0x1000ffff: any type,
  ; not expanded.
  System::Call 'advapi32::RegGetValueW(p -2147483647, w "${ENVIRONMENT_KEY}", w "Path", \
    i 0x1000ffff, *i .r8, p 0, *i .r9) i .r7'
  StrCpy $0 ""
  ${If} $7 = 2  ; ERROR_FILE_NOT_FOUND
    StrCpy $8 2
    Return
  ${EndIf}
  ; Characters, its closing zero counted, plus a separator and the entry.
  IntOp $9 $9 / 2
  StrLen $6 $1
  IntOp $9 $9 + $6
  IntOp $9 $9 + 1
  ${If} $7 <> 0
  ${OrIf} $9 > ${NSIS_MAX_STRLEN}
  ${OrIf} $8 < 1
  ${OrIf} $8 > 2
    SetErrors
    Return
  ${EndIf}
  ReadRegStr $0 HKCU "${ENVIRONMENT_KEY}" "Path"
FunctionEnd

Function ${un}WriteUserPath
  ${If} $0 == ""
    DeleteRegValue HKCU "${ENVIRONMENT_KEY}" "Path"
  ${ElseIf} $8 = 1
    WriteRegStr HKCU "${ENVIRONMENT_KEY}" "Path" "$0"
  ${Else}
    WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" "$0"
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

Function ${un}RemovePathEntry
  StrCpy $2 0
  StrLen $7 $0
  StrCpy $3 0  ; where the entry starts
  ${Do}
    StrCpy $4 $3  ; where it ends: its separator, or the end of the value
    ${DoWhile} $4 < $7
      StrCpy $5 $0 1 $4
      ${IfThen} $5 == ";" ${|} ${ExitDo} ${|}
      IntOp $4 $4 + 1
    ${Loop}
    IntOp $5 $4 - $3
    StrCpy $6 $0 $5 $3
    ${If} $6 == $1
    ${OrIf} $6 == "$1\"
      ${If} $3 > 0
        IntOp $5 $3 - 1
        StrCpy $6 $0 $5
        StrCpy $5 $0 "" $4
        StrCpy $0 "$6$5"
      ${Else}
        IntOp $5 $4 + 1
        StrCpy $0 $0 "" $5
      ${EndIf}
      StrCpy $2 1
      Return
    ${EndIf}
    IntOp $3 $4 + 1
  ${LoopWhile} $3 <= $7
FunctionEnd

Function ${un}ForgetPathEntry
  ReadRegStr $1 HKCU "${SETTINGS_KEY}" "PathEntry"
  ${If} $1 == ""
    Return
  ${EndIf}
  Call ${un}ReadUserPath
  ${If} ${Errors}
    DetailPrint "$(PathEntryLeft)"
    Return
  ${EndIf}
  Call ${un}RemovePathEntry
  ${If} $2 = 1
    Call ${un}WriteUserPath
  ${EndIf}
  DeleteRegValue HKCU "${SETTINGS_KEY}" "PathEntry"
FunctionEnd
!macroend
!insertmacro PATH_FUNCTIONS ""
!insertmacro PATH_FUNCTIONS "un."

Section "!${PRODUCT}" ProgramSection
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE_DIR}/veyla-cli.exe"
!ifdef WITH_WINDOW
  File "${STAGE_DIR}/veyla.exe"
!endif
  File "${STAGE_DIR}/README.txt"
  File "${STAGE_DIR}/veyla-cli.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
!ifdef WITH_WINDOW
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\veyla.exe"
!endif
  ; A console in the program folder, where veyla-cli is found, showing its help.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\$(CommandLineShortcut).lnk" "$SYSDIR\cmd.exe" \
    '/k veyla-cli --help'

!ifdef WITH_WINDOW
  WriteRegStr HKCU "${APPLICATION_KEY}" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr HKCU "${APPLICATION_KEY}\DefaultIcon" "" "$INSTDIR\veyla.exe,0"
  WriteRegStr HKCU "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\veyla.exe" "%1"'
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".jpg" ""
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".jpeg" ""
  WriteRegStr HKCU "${PROGID_KEY}" "" "$(PictureType)"
  WriteRegStr HKCU "${PROGID_KEY}" "FriendlyTypeName" "$(PictureType)"
  WriteRegStr HKCU "${PROGID_KEY}\DefaultIcon" "" "$INSTDIR\veyla.exe,0"
  WriteRegStr HKCU "${PROGID_KEY}\shell\open" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr HKCU "${PROGID_KEY}\shell\open\command" "" '"$INSTDIR\veyla.exe" "%1"'
  WriteRegNone HKCU "${CLASSES_KEY}\.jpg\OpenWithProgids" "${PROGID}"
  WriteRegNone HKCU "${CLASSES_KEY}\.jpeg\OpenWithProgids" "${PROGID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'  ; SHCNE_ASSOCCHANGED
!endif

  WriteRegStr HKCU "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT} maintainers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "$INSTDIR\README.txt"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
!ifdef WITH_WINDOW
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\veyla.exe"
!endif
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(PathSection)" PathSection
  StrCpy $1 "$INSTDIR"
  Call ReadUserPath
  ${If} ${Errors}
    DetailPrint "$(PathUnchanged)"
    Return
  ${EndIf}
  ; An entry that is there already stays as it is: the user's own remains theirs, and an
  ; earlier install's remains recorded for the uninstaller.
  Call RemovePathEntry
  ${If} $2 = 1
    Return
  ${EndIf}
  StrCpy $5 $0 1 -1
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR"
  ${ElseIf} $5 == ";"
    StrCpy $0 "$0$INSTDIR;"
  ${Else}
    StrCpy $0 "$0;$INSTDIR"
  ${EndIf}
  Call WriteUserPath
  WriteRegStr HKCU "${SETTINGS_KEY}" "PathEntry" "$INSTDIR"
SectionEnd

; Installed again without the PATH entry: the one an earlier install added goes.
Section "-"
  ${IfNot} ${SectionIsSelected} ${PathSection}
    Call ForgetPathEntry
  ${EndIf}
SectionEnd

; /NOPATH leaves the PATH choice unchecked, for a silent install (/S /NOPATH).
Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/NOPATH" $1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${PathSection}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\veyla.exe"
  Delete "$INSTDIR\veyla-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\veyla-cli.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; A folder that is the working folder cannot be removed.
  SetOutPath "$TEMP"
  RMDir "$INSTDIR"

  ; Both languages' names: the uninstaller may run in another language than the install did.
  Delete "$SMPROGRAMS\${PRODUCT}\*.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"

  Call un.ForgetPathEntry

  DeleteRegKey HKCU "${APPLICATION_KEY}"
  DeleteRegKey HKCU "${PROGID_KEY}"
  DeleteRegValue HKCU "${CLASSES_KEY}\.jpg\OpenWithProgids" "${PROGID}"
  DeleteRegValue HKCU "${CLASSES_KEY}\.jpeg\OpenWithProgids" "${PROGID}"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  ; The keys that the install made to hold its own, if nothing else is in them now.
  DeleteRegKey /ifempty /ifnovalues HKCU "${CLASSES_KEY}\.jpg\OpenWithProgids"
  DeleteRegKey /ifempty /ifnovalues HKCU "${CLASSES_KEY}\.jpg"
  DeleteRegKey /ifempty /ifnovalues HKCU "${CLASSES_KEY}\.jpeg\OpenWithProgids"
  DeleteRegKey /ifempty /ifnovalues HKCU "${CLASSES_KEY}\.jpeg"
  DeleteRegKey /ifempty /ifnovalues HKCU "${CLASSES_KEY}\Applications"
  DeleteRegKey /ifempty /ifnovalues HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'  ; SHCNE_ASSOCCHANGED
SectionEnd
