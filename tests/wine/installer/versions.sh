#!/usr/bin/env bash
# Version check against components already in the system folder, and the
# shared-component counts under SharedDLLs.
source "$(dirname "$0")/lib.sh"
begin_test versions

src=$scratch/components
mkdir -p "$src"
printf 'MZ stand-in for the uninstaller' >"$src/PLUnInst.exe"
cp "$QZ_TEST_TOOLS/versioned_1_2_3_4.dll" "$src/component.dll"
touch -d '2000-01-01 20:00:00 UTC' "$src/component.dll"
system32=$drive_c/windows/system32
shared_key='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'

# What is there before: the same version, one revision lower, a higher
# minor version with a lower build, and shared files with and without counts.
cp "$QZ_TEST_TOOLS/versioned_1_2_3_4.dll" "$system32/qz-equal.dll"
cp "$QZ_TEST_TOOLS/versioned_1_2_3_3.dll" "$system32/qz-lower-revision.dll"
cp "$QZ_TEST_TOOLS/versioned_1_3_0_0.dll" "$system32/qz-higher-minor.dll"
printf 'old' >"$system32/qz-shared-nocount.dll"
printf 'old' >"$system32/qz-shared-three.dll"
rm -f "$system32/qz-shared-new.dll"
wine reg add "$shared_key" /v 'C:\windows\system32\qz-shared-three.dll' /t REG_DWORD /d 3 /f >/dev/null 2>&1
wine reg add "$shared_key" /v 'C:\windows\system32\qz-higher-minor.dll' /t REG_DWORD /d 5 /f >/dev/null 2>&1

entry() {  # entry NAME [more settings]
  printf '[file]\nsource = component.dll\nname = %s\ndestination = system\n%s\n' "$1" "${2:-}"
}
pack components "product = Quenzel Versions
program-file = Quenzel.exe
uninstaller = PLUnInst.exe
$(entry qz-equal.dll 'version = 1.2.3.4')
$(entry qz-lower-revision.dll 'version = 1.2.3.4')
$(entry qz-higher-minor.dll $'version = 1.2.3.4\nshared = yes')
$(entry qz-shared-new.dll 'shared = yes')
$(entry qz-shared-nocount.dll 'shared = yes')
$(entry qz-shared-three.dll 'shared = yes')"

start_setup components
drive "finish dialog" wait "Quenzel Versions Setup" "Setup is complete!" 60000 click "&Finish" gone
end_setup
check "exit code" 0 "$setup_status"

same_as() {  # same_as FILE ORIGINAL
  cmp -s "$1" "$2" && echo same || echo different
}
packaged=$QZ_TEST_TOOLS/versioned_1_2_3_4.dll
check "equal version is not written again" "not stamped" \
  "$([ "$(stat -c %Y "$system32/qz-equal.dll")" != 946756800 ] && echo "not stamped")"
check "one revision lower is replaced" same "$(same_as "$system32/qz-lower-revision.dll" "$packaged")"
check "replaced file carries the package time" 946756800 "$(stat -c %Y "$system32/qz-lower-revision.dll")"
check "higher minor version stays" same \
  "$(same_as "$system32/qz-higher-minor.dll" "$QZ_TEST_TOOLS/versioned_1_3_0_0.dll")"

check "new shared component counts 1" 0x1 "$(reg_value "$shared_key" 'C:\windows\system32\qz-shared-new.dll')"
check "existing one without a count gets 2" 0x2 \
  "$(reg_value "$shared_key" 'C:\windows\system32\qz-shared-nocount.dll')"
check "existing one with count 3 gets 4" 0x4 "$(reg_value "$shared_key" 'C:\windows\system32\qz-shared-three.dll')"
check "component kept by the version check keeps its count" 0x5 \
  "$(reg_value "$shared_key" 'C:\windows\system32\qz-higher-minor.dll')"
check "shared files written" "same same same" "$(for f in new nocount three; do
  same_as "$system32/qz-shared-$f.dll" "$packaged"; done | xargs)"

log=$(unix_path 'C:\Program Files\Quenzel Versions\Uninst.log')
check "log lists the counted components in order" \
  "$(printf 'Quenzel Versions\nDon'"'"'tCheckProgramNotRunning\n0\n3\n%s\n%s\n%s\n' \
    'C:\windows\system32\qz-shared-new.dll' 'C:\windows\system32\qz-shared-nocount.dll' \
    'C:\windows\system32\qz-shared-three.dll')"$'\n0\n0' \
  "$(cat "$log")"
check "log ends with a line end" "0a" "$(tail -c 1 "$log" | od -An -tx1 | tr -d ' ')"

end_test
