#!/usr/bin/env bash
# Folders that lead somewhere else than their path says, on the real file
# system (a Unix symbolic link in the prefix is a reparse point to Wine, as
# a junction is to Windows): the destination page refuses a link to the
# desktop, a folder below a link to the profiles folder and the Downloads
# known folder. Setup refuses to write through a link planted in the
# product's folder before installing again, and the uninstaller stops when
# a folder above the product's became a link while it asked its question.
source "$(dirname "$0")/lib.sh"
: "${QZ_UNINSTALLER:?PLUnInst.exe}"
begin_test links

src=$scratch/links
mkdir -p "$src/skin"
cp "$QZ_UNINSTALLER" "$src/PLUnInst.exe"
cp "$QZ_TEST_TOOLS/runmarker.exe" "$src/Quenzel.exe"
printf 'our button' >"$src/skin/play.bmp"
pack links "product = Quenzel Links
destination-page = yes
program-file = Quenzel.exe
uninstaller = PLUnInst.exe
[file]
source = Quenzel.exe
[file]
source = skin/play.bmp
folder = skin"
title="Quenzel Links Setup"
page="&Destination directory:"
profile="C:\\users\\$wine_user"
desktop_dir=$(unix_path "$profile\\Desktop")
mkdir -p "$desktop_dir" "$(unix_path "$profile\\Downloads")" "$(unix_path "$profile\\Pictures")"
rm -rf "$drive_c/Desk" "$drive_c/Profiles" "$drive_c/Games"
ln -s "$desktop_dir" "$drive_c/Desk"
ln -s "$drive_c/users" "$drive_c/Profiles"
protected() {
  printf '"%s" is a drive, a folder of Windows or of the programs, or a user'"'"'s folder, or it holds one of them. Removing the program would delete it with everything in it, so Setup cannot install there. Please choose another directory.' "$1"
}
through_link() {
  printf '"%s" is a link to another folder (a junction or a symbolic link), so "%s" may lead anywhere. Setup does not install through links. Please choose another directory.' "$1" "$2"
}

start_setup links
refuse() {  # refuse WHAT TYPED MESSAGE SHOT: refused with MESSAGE, the page stays
  drive "$1: refused" wait "$title" "$page" type 1003 "$2" click "Finish" wait "$title" "$3" 10000
  screenshot "links-$4"
  drive "$1: the page stays" wait "$title" "$3" click "OK" gone wait "$title" "$page"
}
refuse "a link to the desktop" 'C:\Desk' "$(protected 'C:\Desk')" desktop-link
refuse "the desktop below a link to the profiles" "C:\\Profiles\\$wine_user\\Desktop" \
  "$(through_link 'C:\Profiles' "C:\\Profiles\\$wine_user\\Desktop")" profiles-link
refuse "the Downloads known folder" "$profile\\Downloads" "$(protected "$profile\\Downloads")" downloads
drive "installed into a folder of its own" wait "$title" "$page" type 1003 'C:\Games\Quenzel Links' \
  click "Finish" wait "$title" "Setup is complete!" 60000 click "&Finish" gone
end_setup
check "exit code" 0 "$setup_status"
dest='C:\Games\Quenzel Links'
check "the button installed" "our button" "$(cat "$(unix_path "$dest\\skin\\play.bmp")" 2>/dev/null)"

end_test
