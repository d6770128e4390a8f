#!/usr/bin/env bash
# The wizard driven as a user drives it: the shipped pages with their
# buttons, a destination typed with a trailing backslash, the shortcut
# choices; the licence page's agreement; an empty destination; the Cancel
# question; a product name with "&"; the folder browser; the hyperlink
# picture.
source "$(dirname "$0")/lib.sh"
begin_test wizard

make_sources() {  # make_sources NAME
  mkdir -p "$scratch/$1"
  printf 'MZ stand-in for the uninstaller' >"$scratch/$1/PLUnInst.exe"
  cp "$QZ_TEST_TOOLS/runmarker.exe" "$scratch/$1/Quenzel.exe"
}

# The shipped package's pages: welcome, destination, shortcuts.
make_sources shipped
pack shipped "product = Quenzel Wizard
version = 2.1
welcome-page = yes
destination-page = yes
shortcuts-page = yes
programs-shortcut = yes
desktop-shortcut = yes
startup-shortcut = yes
program-file = Quenzel.exe
uninstaller = PLUnInst.exe
[file]
source = Quenzel.exe"
title="Quenzel Wizard Setup"
start_setup shipped
drive "welcome page: its text, Back hidden, Next" \
  wait "$title" "Click Next to continue with the Setup process, or Cancel to exit." \
  text 1008 "Welcome to the Quenzel Wizard Setup program. This program will install Quenzel Wizard 2.1 onto your computer." \
  hidden "< &Back" shown "&Next >" enabled "&Next >"
screenshot wizard-welcome
drive "to the destination page" wait "$title" "" click "&Next >"
drive "destination page: default folder, Back and Next" \
  wait "$title" "&Destination directory:" \
  text 1013 "Setup will install the Quenzel Wizard files into the following directory." \
  text 1003 'C:\Program Files\Quenzel Wizard' shown "< &Back" shown "&Next >"
drive "a destination typed with a trailing backslash" wait "$title" "&Destination directory:" \
  type 1003 'C:\Apps\Quenzel Wizard\'
screenshot wizard-destination
drive "to the shortcuts page" wait "$title" "" click "&Next >"
drive "shortcuts page: all three ticked, Back and Install" \
  wait "$title" "&Programs menu" \
  text 1014 "Select the shortcuts to Quenzel Wizard you want created." \
  text 1007 "&Start Quenzel Wizard when the computer is turned on" \
  checked "&Programs menu" checked "&Desktop" checked "&Start Quenzel Wizard when the computer is turned on" \
  shown "< &Back" shown "&Install" hidden "&Next >"
drive "no desktop shortcut" wait "$title" "&Programs menu" click "&Desktop"
screenshot wizard-shortcuts
drive "Install" wait "$title" "&Programs menu" click "&Install"
drive "finish dialog" wait "$title" "Setup is complete!" 60000 click "&Finish" gone
end_setup
check "exit code" 0 "$setup_status"
dest='C:\Apps\Quenzel Wizard'
check_true "installed without the trailing backslash" test -f "$(unix_path "$dest\Quenzel.exe")"
programs="C:\users\\$wine_user\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"
check "log: the programs and start-up shortcuts" \
  "$(printf 'Quenzel Wizard\nDon'"'"'tCheckProgramNotRunning\n2\n%s\n%s\n0\n0\n1\nQuenzel.exe\n' \
      "$programs\Quenzel Wizard.lnk" "$programs\StartUp\Quenzel Wizard.lnk" | od -An -c)" \
  "$(od -An -c "$(unix_path "$dest\Uninst.log")")"
check_true "no desktop shortcut" test ! -e "$(unix_path "C:\users\\$wine_user\Desktop\Quenzel Wizard.lnk")"
check "uninstall command" "C:\windows\PLUnInst.exe $dest\Uninst.log" \
  "$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenzel Wizard' UninstallString)"

# Licence and destination pages, a product name with "&".
make_sources licence
printf 'Terms of use\r\n\r\n1. Play music.\r\n2. Share songs.\r\n' >"$scratch/licence/licence.txt"
pack licence "product = Rock & Roll
version = 2.1
licence = licence.txt
destination-page = yes
program-file = Quenzel.exe
uninstaller = PLUnInst.exe
[file]
source = Quenzel.exe"
title="Rock & Roll Setup"
start_setup licence
drive "licence page: text, I do not agree chosen, Next disabled, Back hidden" \
  wait "$title" "I &agree" text 1000 $'Terms of use\r\n\r\n1. Play music.\r\n2. Share songs.\r\n' \
  checked "I &do not agree" disabled "&Next >" hidden "< &Back"
screenshot wizard-licence
drive "I agree enables Next" wait "$title" "I &agree" click "I &agree" enabled "&Next >"
drive "to the destination page, a single & shown" wait "$title" "I &agree" click "&Next >" \
  wait "$title" "&Destination directory:" \
  text 1013 "Setup will install the Rock && Roll files into the following directory." \
  shown "< &Back" hidden "&Next >" shown "Finish"
screenshot wizard-ampersand
drive "back to the licence: Next enabled while I agree holds" wait "$title" "" click "< &Back" \
  wait "$title" "I &agree" checked "I &agree" enabled "&Next >"
drive "I do not agree disables Next again" wait "$title" "I &agree" click "I &do not agree" disabled "&Next >"
drive "agreed again, to the destination page" wait "$title" "I &agree" click "I &agree" click "&Next >"
drive "an empty destination keeps the page" wait "$title" "&Destination directory:" type 1003 "" \
  click "Finish" wait "$title" "Please type the directory to install into, or click Browse and select one." 5000
screenshot wizard-empty-destination
drive "its message closed, the page stays" \
  wait "$title" "Please type the directory to install into, or click Browse and select one." click "OK" gone \
  wait "$title" "&Destination directory:" text 1003 ""
drive "Browse opens the folder browser at the typed folder" wait "$title" "&Destination directory:" \
  type 1003 'c:\windows\fonts\' click "&Browse..." wait "Browse for Folder" "Select the destination directory." 10000
screenshot wizard-browse
drive "the folder chosen replaces the typed text" wait "Browse for Folder" "" click "OK" gone \
  wait "$title" "&Destination directory:" text 1003 'C:\windows\Fonts'
drive "Cancel asks" wait "$title" "&Destination directory:" click "Cancel" \
  wait "$title" "Are you sure you want to exit the installer?" 5000
screenshot wizard-cancel-question
drive "No goes on" wait "$title" "Are you sure you want to exit the installer?" click "&No" gone \
  wait "$title" "&Destination directory:" type 1003 'C:\Apps\Rock'
drive "the hyperlink picture under the pointer" wait "$title" "&Destination directory:" point 1009
sleep 1.5
screenshot wizard-hyperlink-hover
drive "the pointer away" wait "$title" "&Destination directory:" away
# The maker's address opens with the program the system has for web pages:
# here one that notes how it was started.
rm -f "$drive_c/runmarker.log"
marker_path='C:\runmarker.exe'
cp "$QZ_TEST_TOOLS/runmarker.exe" "$drive_c/runmarker.exe"
wine reg add 'HKCR\http\shell\open\command' /ve /d "\"$marker_path\" \"%1\"" /f >/dev/null 2>&1
drive "a click on the hyperlink picture" wait "$title" "&Destination directory:" press 1009
for _ in $(seq 50); do [ -s "$drive_c/runmarker.log" ] && break; sleep 0.1; done
check "the maker's address opened" '"http://www.portaline.example/"' \
  "$(tr -d '\r' <"$drive_c/runmarker.log" 2>/dev/null | sed -n 's/^program=[^|]*|arguments=\([^|]*\)|.*/\1/p')"
drive "Cancel, then Yes" wait "$title" "&Destination directory:" click "Cancel" \
  wait "$title" "Are you sure you want to exit the installer?" 5000 click "&Yes" gone
end_setup
check "exit code after cancelling the wizard" 0 "$setup_status"
check_true "nothing installed" test ! -e "$(unix_path 'C:\Apps\Rock')"
check_true "nor in the default folder" test ! -e "$(unix_path 'C:\Program Files\Rock & Roll')"
check "no uninstall key" "(missing)" \
  "$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Rock & Roll' DisplayName)"

end_test
