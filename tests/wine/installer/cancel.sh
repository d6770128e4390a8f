#!/usr/bin/env bash
# Cancel pressed while "Writing files..." shows: answered No the installation
# goes on to the finish dialog; answered Yes it stops after the file being
# written, leaving what was written and nothing else.
source "$(dirname "$0")/lib.sh"
begin_test cancel

# Enough files that writing them lasts long enough for a user to press Cancel.
file_count=600
make_package() {  # make_package NAME PRODUCT
  local folder=$scratch/$1
  mkdir -p "$folder/files"
  printf 'MZ stand-in for the uninstaller' >"$folder/PLUnInst.exe"
  local entries=""
  for index in $(seq -w 1 $file_count); do
    head -c 2048 /dev/urandom >"$folder/files/file$index.bin"
    entries+=$'[file]\n'"source = files/file$index.bin"$'\nfolder = data\n'
  done
  pack "$1" "product = $2
program-file = file0001.bin
uninstaller = PLUnInst.exe
[registry current-user]
key = Software\\QuenzelTests\\$2
value = text Installed=yes
$entries"
}

question="Are you sure you want to exit the installer?"

# Cancel, then No.
make_package goes-on "Quenzel Cancel No"
start_setup goes-on
drive "Cancel during writing, answered No" \
  wait "Quenzel Cancel No Setup" "Writing files..." 60000 click "Cancel" \
  wait "Quenzel Cancel No Setup" "$question" 10000 click "&No" gone
drive "finish dialog after all files" wait "Quenzel Cancel No Setup" "Setup is complete!" 60000 click "&Finish" gone
end_setup
check "exit code" 0 "$setup_status"
dest=$(unix_path 'C:\Program Files\Quenzel Cancel No')
check "every file written" "$file_count" "$(ls "$dest/data" | wc -l)"
check_true "uninstall log written" test -f "$dest/Uninst.log"

# Cancel, then Yes.
make_package stops "Quenzel Cancel Yes"
rm -f "$drive_c/windows/PLUnInst.exe"
start_setup stops
drive "Cancel during writing" wait "Quenzel Cancel Yes Setup" "Writing files..." 60000 click "Cancel"
drive "Cancel question" wait "Quenzel Cancel Yes Setup" "$question" 10000
screenshot cancel-question
drive "answered Yes" wait "Quenzel Cancel Yes Setup" "$question" click "&Yes" gone
end_setup
check "exit code after cancelling" 0 "$setup_status"
drive "no finish dialog" absent "Quenzel Cancel Yes Setup" "Setup is complete!" 1500
dest=$(unix_path 'C:\Program Files\Quenzel Cancel Yes')
written=$(ls "$dest/data" 2>/dev/null | wc -l)
check_true "files written so far stay ($written of $file_count)" test "$written" -gt 0 -a "$written" -lt "$file_count"
check_true "uninstaller written before the files" test -f "$drive_c/windows/PLUnInst.exe"
check_true "no uninstall log" test ! -e "$dest/Uninst.log"
check "no uninstall key" "(missing)" \
  "$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenzel Cancel Yes' DisplayName)"
check "registry list not written" "(missing)" "$(reg_value 'HKCU\Software\QuenzelTests\Quenzel Cancel Yes' Installed)"

end_test
