#!/usr/bin/env bash
# Folders that lead somewhere else than their path says, on the real file
# system (a Unix symbolic link in the prefix is a reparse point to Wine, as
# a junction is to Windows): the destination page refuses a link to the
# desktop, a folder below a link to the profiles folder and the Downloads
# known folder. Setup refuses to write through a link planted in the
# product's folder before installing again. Removal deletes what setup
# wrote and names what it kept (a song of the user's, one whose name the
# code page cannot spell); a log of an older setup takes its whole folder,
# that name included; a log of 2 GB is refused with a message.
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

# Any user replaces the installation's skin folder by a link to the
# pictures; installing again must not write through it.
pictures=$(unix_path "$profile\\Pictures")
printf "the user's picture" >"$pictures/play.bmp"
skin=$(unix_path "$dest\\skin")
rm -rf "$skin"
ln -s "$pictures" "$skin"
start_setup links
drive "installing again through a planted link: refused" wait "$title" "$page" type 1003 "$dest" \
  click "Finish" wait "Error" "\"$dest\\skin\" is a link (a junction or a symbolic link) that may lead anywhere, and Setup does not write through links. Remove it, or choose another directory, and run Setup again." 60000
screenshot links-planted
drive "its message closed" wait "Error" "" click "OK" gone
end_setup
check "exit code after the refusal" 1 "$setup_status"
check "the user's picture stays" "the user's picture" "$(cat "$pictures/play.bmp")"
rm "$skin"
mkdir -p "$skin"
printf 'our button' >"$skin/play.bmp"

# Removal: what setup wrote goes; the user's songs stay and are named, one
# of them with a name the ANSI code page cannot spell.
folder=$(unix_path "$dest")
printf 'my notes' >"$folder/my song.qzn"
printf 'a song' >"$folder/曲.qzn"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenzel Links'
read -r -a words <<<"$(reg_value "$key" UninstallString)"
(exec wine "${words[@]}") &
pid=$!
kept="These files and folders in \"$dest\" were not installed by Quenzel Links, so they were kept:"$'\n\n'"?.qzn"$'\n'"my song.qzn"
drive "Yes: what setup wrote is removed, the rest named" wait "Confirm File Deletion" "" click "&Yes" gone \
  wait "Portaline" "$kept" 30000
screenshot links-kept
drive "then it is removed" wait "Portaline" "" click "OK" gone \
  wait "Portaline" "Quenzel Links has been successfully removed from your computer." click "OK" gone
status=0
wait "$pid" || status=$?
check "exit code of the removal" 0 "$status"
check "left in the folder" "my song.qzn 曲.qzn" "$(cd "$folder" && ls | sort | tr '\n' ' ' | sed 's/ $//')"
check "the uninstall key is gone" "(missing)" "$(reg_value "$key" DisplayName)"

# A log of an older setup records no files: its whole folder goes, the
# name the code page cannot spell too.
printf 'Quenzel Links\nDon'"'"'tCheckProgramNotRunning\n0\n0\n' >"$folder/Uninst.log"
wine reg add "$key" /v UninstallString /d "C:\\windows\\PLUnInst.exe $dest\\Uninst.log" /f >/dev/null 2>&1
(exec wine 'C:\windows\PLUnInst.exe' "$dest\\Uninst.log") &
pid=$!
drive "an older log: the whole folder" wait "Confirm File Deletion" "" click "&Yes" gone \
  wait "Portaline" "Quenzel Links has been successfully removed from your computer." 30000 click "OK" gone
status=0
wait "$pid" || status=$?
check "exit code of the older log's removal" 0 "$status"
check_true "the folder is gone, its unspellable name too" test ! -e "$folder"

# A log of 2 GB is not read into memory.
big=$(unix_path 'C:\Games\Big')
mkdir -p "$big"
truncate -s 2G "$big/Uninst.log"
(exec wine 'C:\windows\PLUnInst.exe' 'C:\Games\Big\Uninst.log') &
pid=$!
drive "a log of 2 GB: refused" wait "Error" "Unable to open file." 30000 click "OK" gone
status=0
wait "$pid" || status=$?
check "exit code for a log of 2 GB" 1 "$status"
rm -rf "$big"

end_test
