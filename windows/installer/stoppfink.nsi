; SPDX-License-Identifier: GPL-3.0-or-later
;
; The installer of Stoppfink for Windows, made by makensis from the build
; (windows/installer/CMakeLists.txt gives the defines below):
;   BAU       the folder holding stoppfink.exe and stoppfink-passwort.exe
;   README    the README to install beside them
;   VERSION   the program's version, e.g. 0.1.0
;   AUSGABE   the installer's file name
;
; Into Program Files, with a Start-menu entry and an uninstaller. The
; settings file and the WAV files live in a folder every user of the PC can
; write, Stoppfink in the public documents, where the entry starts the
; program (Program Files is not writable for users). The password is set at
; the end of an install with a window: stoppfink-passwort.exe asks for it in
; a console. A silent install (/S) asks nothing: with
; /PASSWORTDATEI=FILE it takes over a setting made beforehand with
; "stoppfink-passwort.exe FILE" (it holds the salted hash, never the
; password); without it the password stays unset until an administrator
; runs stoppfink-passwort.exe.

; A 64-bit installer for the 64-bit program: it runs without Windows' 32-bit
; layer (and under a Wine without wine32).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUKT "Stoppfink"
!define DEINSTALL "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUKT}"

Name "${PRODUKT}"
OutFile "${AUSGABE}"
InstallDir "$PROGRAMFILES64\${PRODUKT}"
InstallDirRegKey HKLM "${DEINSTALL}" "InstallLocation"
BrandingText "${PRODUKT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUKT}"
VIAddVersionKey /LANG=1031 "FileDescription" "${PRODUKT} installieren"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Section "${PRODUKT}"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${BAU}\stoppfink.exe"
    File "${BAU}\stoppfink-passwort.exe"
    File "/oname=README.md" "${README}"
    WriteUninstaller "$INSTDIR\deinstallieren.exe"

    ; The folder the program works in: its settings file and WAV files.
    CreateDirectory "$DOCUMENTS\${PRODUKT}"
    SetOutPath "$DOCUMENTS\${PRODUKT}"
    CreateShortCut "$SMPROGRAMS\${PRODUKT}.lnk" "$INSTDIR\stoppfink.exe" "" "$INSTDIR\stoppfink.exe" 0
    SetOutPath "$INSTDIR"

    WriteRegStr HKLM "${DEINSTALL}" "DisplayName" "${PRODUKT}"
    WriteRegStr HKLM "${DEINSTALL}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${DEINSTALL}" "Publisher" "${PRODUKT}"
    WriteRegStr HKLM "${DEINSTALL}" "DisplayIcon" "$INSTDIR\stoppfink.exe"
    WriteRegStr HKLM "${DEINSTALL}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${DEINSTALL}" "UninstallString" '"$INSTDIR\deinstallieren.exe"'
    WriteRegStr HKLM "${DEINSTALL}" "QuietUninstallString" '"$INSTDIR\deinstallieren.exe" /S'
    WriteRegDWORD HKLM "${DEINSTALL}" "NoModify" 1
    WriteRegDWORD HKLM "${DEINSTALL}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${DEINSTALL}" "EstimatedSize" $0

    ; The password.
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/PASSWORTDATEI=" $R1
    ${IfNot} ${Errors}
        ExecWait '"$INSTDIR\stoppfink-passwort.exe" --uebernehmen "$R1"' $R2
        ${If} $R2 != 0
            DetailPrint "Das Passwort aus $R1 wurde nicht übernommen (Status $R2)."
            SetErrorLevel 3
        ${EndIf}
    ${ElseIfNot} ${Silent}
        MessageBox MB_OK|MB_ICONINFORMATION "Jetzt wird das Passwort für Einstellungen und Beenden festgelegt. Geben Sie es im folgenden Fenster zweimal ein."
        ExecWait '"$INSTDIR\stoppfink-passwort.exe"' $R2
        ${If} $R2 != 0
            MessageBox MB_OK|MB_ICONEXCLAMATION "Das Passwort wurde nicht festgelegt. Ein Administrator kann es später mit $INSTDIR\stoppfink-passwort.exe festlegen."
        ${EndIf}
    ${EndIf}
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${PRODUKT}.lnk"
    Delete "$INSTDIR\stoppfink.exe"
    Delete "$INSTDIR\stoppfink-passwort.exe"
    Delete "$INSTDIR\README.md"
    Delete "$INSTDIR\deinstallieren.exe"
    RMDir "$INSTDIR"
    ; The password setting goes with the program; the settings and WAV files
    ; in the public documents are the users' and stay.
    Delete "$APPDATA\${PRODUKT}\passwort"
    RMDir "$APPDATA\${PRODUKT}"
    DeleteRegKey HKLM "${DEINSTALL}"
SectionEnd
