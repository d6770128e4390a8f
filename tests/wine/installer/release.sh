#!/usr/bin/env bash
# The release setup.exe installed as a user installs it (welcome,
# destination and shortcuts pages), Quenzel.exe started from its Start menu
# shortcut's target, a song opened as a double-click opens it, then the
# uninstaller started from the uninstall key's command line removes it all.
source "$(dirname "$0")/lib.sh"
: "${QZ_RELEASE_SETUP:?the release setup.exe}" "${QZ_RELEASE_PROGRAM:?its Quenzel.exe}"
: "${QZ_UNINSTALLER:?PLUnInst.exe}" "${QZ_DATA:?the data folder of the tracker}" "${QZ_VMIDI:?the virtual MIDI device}"
: "${QZ_ICON_PROBE:?the icon probe}" "${QZ_SONG_ICON:?the song file icon}"
begin_test release

mkdir -p "$scratch/release"
cp "$QZ_RELEASE_SETUP" "$scratch/release/setup.exe"
title="Quenzel Setup"
start_setup release
drive "welcome page" wait "$title" "Click Next to continue with the Setup process, or Cancel to exit." \
  text 1008 "Welcome to the Quenzel Setup program. This program will install Quenzel 2.1 onto your computer." \
  hidden "< &Back" shown "&Next >"
screenshot release-welcome
drive "destination page" wait "$title" "" click "&Next >" wait "$title" "&Destination directory:" \
  text 1003 'C:\Program Files\Quenzel' shown "< &Back" shown "&Next >"
screenshot release-destination
drive "shortcuts page: all three chosen" wait "$title" "" click "&Next >" wait "$title" "&Programs menu" \
  checked "&Programs menu" checked "&Desktop" checked "&Start Quenzel when the computer is turned on" \
  shown "< &Back" shown "&Install"
screenshot release-shortcuts
drive "Install, then the finish dialog" wait "$title" "&Programs menu" click "&Install" \
  wait "$title" "Setup is complete!" 60000
screenshot release-finish
drive "Finish" wait "$title" "Setup is complete!" click "&Finish" gone
end_setup
check "exit code" 0 "$setup_status"

dest='C:\Program Files\Quenzel'
app=$(unix_path "$dest")
check "the program" "$(md5sum <"$QZ_RELEASE_PROGRAM")" "$(md5sum <"$app/Quenzel.exe" 2>/dev/null)"
data_files=0
while IFS= read -r file; do
  data_files=$((data_files + 1))
  cmp -s "$QZ_DATA/$file" "$app/$file" || check "data file $file" "installed unchanged" "missing or different"
done < <(cd "$QZ_DATA" && find . -type f ! -name '.*' | sed 's|^\./||')
check "every data file installed (help pictures, bank files and skin included)" \
  "$data_files" "$(cd "$QZ_DATA" && find . -type f ! -name '.*' | while IFS= read -r f; do cmp -s "$f" "$app/$f" && echo; done | wc -l)"
# The built-in synthesizer's General MIDI sound font, made SF3 by the build.
check "the sound font beside the program" \
  "$(md5sum <"$(dirname "$QZ_RELEASE_SETUP")/soundfont/soundfont.sf2")" "$(md5sum <"$app/soundfont.sf2" 2>/dev/null)"
ifil=$(grep -aob ifil "$app/soundfont.sf2" 2>/dev/null | head -n 1 | cut -d: -f1)
major=$(dd if="$app/soundfont.sf2" bs=1 skip=$((${ifil:-0} + 8)) count=1 2>/dev/null | od -An -tu1 | tr -d ' ')
check "the sound font is SF3 (version 3)" "sfbk 3" "$(head -c 12 "$app/soundfont.sf2" 2>/dev/null | tail -c 4) $major"
check "the uninstaller in the Windows folder" "$(md5sum <"$QZ_UNINSTALLER")" \
  "$(md5sum <"$(unix_path 'C:\windows\PLUnInst.exe')" 2>/dev/null)"
check "song files open in Quenzel.exe" "\"$dest\Quenzel.exe\" \"%1\"" \
  "$(reg_value 'HKCR\Quenzel.Song\shell\open\command' '')"
check "the song extension" "Quenzel.Song" "$(reg_value 'HKCR\.qzn' '')"
# The song files' icon: the registered "PATH",INDEX resolves to the picture
# of song.ico, as the shell extracts it.
song_icon=$(reg_value 'HKCR\Quenzel.Song\DefaultIcon' '')
check "song files show the song icon, the second of Quenzel.exe" "\"$dest\Quenzel.exe\",1" "$song_icon"
icon_path=${song_icon%,*}
icon_path=${icon_path//\"/}
probe_out=$(wine "$QZ_ICON_PROBE" file "$icon_path" "${song_icon##*,}" "$(winepath -w "$QZ_SONG_ICON" 2>/dev/null)" \
  2>/dev/null)
probe_status=$?
check "the registered icon is the picture of song.ico ($(echo "${probe_out//$'\r'/}" | paste -sd ';'))" 0 "$probe_status"

programs="C:\users\\$wine_user\AppData\Roaming\Microsoft\Windows\Start Menu\Programs"
links=("$programs\Quenzel.lnk" "C:\users\\$wine_user\Desktop\Quenzel.lnk" "$programs\StartUp\Quenzel.lnk")
for link in "${links[@]}"; do
  check_true "shortcut $link" test -f "$(unix_path "$link")"
done
target=$(lnkinfo "$(unix_path "${links[0]}")" 2>&1 | tr -d '\r' | sed -n 's/^\tLocal path\t*: //p')
check "the Start menu shortcut's target" "$dest\Quenzel.exe" "$target"

# The program with the virtual MIDI device in place of the system's.
cp "$QZ_VMIDI" "$app/winmm.dll"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winmm=n,b"
export QZ_VMIDI_OUTPUTS="Virtual Synth" QZ_VMIDI_INPUTS="Virtual Keys" QZ_VMIDI_LOG=$scratch/midi.log
printf 'input=0\r\n' >"$app/mtconfig.ini"
: >"$QZ_VMIDI_LOG"
(cd "$app" && exec wine "$target") >/dev/null 2>&1 &
program_pid=$!
drive "Quenzel.exe started from the shortcut's target shows its window" wait "Quenzel 2.1" "" 60000
sleep 1
screenshot release-program
wine "$QZ_TEST_TOOLS/uidriver.exe" wait "Quenzel 2.1" "" 1000 >/dev/null 2>&1 && kill "$program_pid" 2>/dev/null
wineserver -k >/dev/null 2>&1; wineserver -p >/dev/null 2>&1
wait "$program_pid" 2>/dev/null

# A double-click on a song: the shell opens it with the registered command.
: >"$QZ_VMIDI_LOG"
(cd "$app" && exec wine start "$dest\example.qzn") >/dev/null 2>&1 &
drive "a song opened from the shell shows the program" wait "Quenzel 2.1" "" 60000
for _ in $(seq 900); do grep -Eq 'short handle=[0-9A-F]+ 000049C2$' "$QZ_VMIDI_LOG" && break; sleep 0.1; done
check_true "the example song is opened (its flute is set up)" grep -Eq 'short handle=[0-9A-F]+ 000049C2$' "$QZ_VMIDI_LOG"
screenshot release-song-opened
wineserver -k >/dev/null 2>&1; wineserver -p >/dev/null 2>&1

# The virtual MIDI device is the test's, not the product's: removal would
# keep it and name it.
rm -f "$app/winmm.dll"

# Removal through the uninstall key's command line, as the system's list of
# programs runs it: the log's path after one space, unquoted.
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quenzel'
command=$(reg_value "$key" UninstallString)
check "uninstall command" "C:\windows\PLUnInst.exe $dest\Uninst.log" "$command"
read -r -a words <<<"$command"
(exec wine "${words[@]}") &
uninstall_pid=$!
drive "the confirmation" wait "Confirm File Deletion" "Are you sure you want to completely remove Quenzel?"
screenshot release-uninstall-confirm
drive "Yes" wait "Confirm File Deletion" "" click "&Yes" gone \
  wait "Portaline" "Quenzel has been successfully removed from your computer."
screenshot release-uninstall-done
drive "OK" wait "Portaline" "" click "OK" gone
status=0
wait "$uninstall_pid" || status=$?
check "uninstaller exit code" 0 "$status"
check_true "the program's folder is gone" test ! -e "$app"
for link in "${links[@]}"; do
  check_true "shortcut removed: $link" test ! -e "$(unix_path "$link")"
done
check "the uninstall key is gone" "(missing)" "$(reg_value "$key" DisplayName)"
check "songs no longer open with the removed program" "(missing) (missing)" \
  "$(reg_value 'HKCR\.qzn' '') $(reg_value 'HKCR\Quenzel.Song\shell\open\command' '')"
check_true "the Program Files folder stays" test -d "$(unix_path 'C:\Program Files')"

end_test
