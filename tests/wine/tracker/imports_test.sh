#!/usr/bin/env bash
# Quenzel.exe must run on any Windows: it may import only DLLs that every
# Windows has (the C and C++ runtime are linked in).
#   imports_test.sh OBJDUMP QUENZEL_EXE
set -uo pipefail
objdump=$1
exe=$2
allowed='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|advapi32|winmm|version|msvcrt)\.dll$'

file_type=$("$objdump" -f "$exe" | grep -o 'file format [a-z0-9-]*')
[ "$file_type" = "file format pei-i386" ] || { echo "FAIL: not a 32-bit PE file: $file_type"; exit 1; }
"$objdump" -p "$exe" | grep -q 'Subsystem.*0002' || { echo "FAIL: not a GUI program"; exit 1; }

status=0
dlls=$("$objdump" -p "$exe" | awk '/DLL Name:/ {print tolower($3)}')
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
