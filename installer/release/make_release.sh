#!/usr/bin/env bash
# Builds the release setup.exe: Quenzel.exe, every file of the tracker's
# data folder (sub-folders too, so files added there travel without a
# change here), the sound font beside the program, the uninstaller, and the
# song file type.
#   make_release.sh PACKER STRIP STUB QUENZEL_EXE PLUNINST_EXE DATA_FOLDER SOUNDFONT OUTPUT
set -euo pipefail
packer=$1 strip=$2 stub=$3 built_program=$4 uninstaller=$5 data=$6 soundfont=$7 output=$8

work=$(dirname "$output")
mkdir -p "$work"
# The build keeps its debugging information in Quenzel.exe; users get the
# program without it.
program=$work/Quenzel.exe
"$strip" -o "$program.new" "$built_program"
mv "$program.new" "$program"
manifest=$work/release.qzm
{
  cat <<HEADER
# Written by installer/release/make_release.sh at each build.
product = Quenzel
version = 2.1
welcome-page = yes
destination-page = yes
shortcuts-page = yes
programs-shortcut = yes
desktop-shortcut = yes
startup-shortcut = yes
program-file = Quenzel.exe
uninstaller = $uninstaller

[file]
source = $program

[file]
source = $soundfont
HEADER
  (cd "$data" && find . -type f ! -name '.*' | LC_ALL=C sort) | while IFS= read -r file; do
    file=${file#./}
    printf '\n[file]\nsource = %s/%s\n' "$data" "$file"
    folder=$(dirname "$file")
    if [ "$folder" != . ]; then
      printf 'folder = %s\n' "${folder//\//\\}"
    fi
  done
  cat <<TYPES

# A double-click on a song opens it in Quenzel.
[association]
extension = qzn
type = Quenzel.Song
description = Quenzel song
command = <Destination>\\Quenzel.exe
# The song file's icon: the second in Quenzel.exe, after the program's.
icon = <Destination>\\Quenzel.exe
icon-index = 1
TYPES
} >"$manifest.new"
mv "$manifest.new" "$manifest"
"$packer" "$stub" "$manifest" "$output.new"
mv "$output.new" "$output"
echo "release setup.exe: $output ($(stat -c %s "$output") bytes, $(grep -c '^\[file\]' "$manifest") files)"
