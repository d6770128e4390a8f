#!/usr/bin/env bash
# Quenzel.exe must run on any Windows: it may import only DLLs that every
# Windows has (the C and C++ runtime are linked in).
#   imports_test.sh OBJDUMP QUENZEL_EXE PE_FORMAT
# PE_FORMAT is objdump's name of the build's format: pei-i386 for the shipped
# 32-bit program, pei-x86-64 for the 64-bit build.
set -uo pipefail
objdump=$1
exe=$2
format=$3
allowed='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|advapi32|winmm|version|msvcrt)\.dll$'

headers=$("$objdump" -f -p "$exe") || { echo "FAIL: cannot read $exe"; exit 1; }
grep -q "file format $format\$" <<<"$headers" || { echo "FAIL: not a $format file"; exit 1; }
grep -Eq 'Subsystem[[:space:]]+00000002' <<<"$headers" || { echo "FAIL: not a GUI program"; exit 1; }

status=0
dlls=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers")
[ -n "$dlls" ] || { echo "FAIL: no imports found"; exit 1; }
for dll in $dlls; do
  if [[ $dll =~ $allowed ]]; then
    echo "ok: $dll"
  else
    echo "FAIL: imports $dll"
    status=1
  fi
done
exit $status
