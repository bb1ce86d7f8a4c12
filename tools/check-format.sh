#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format (.clang-format) makes of it.
# With --fix, formats them instead. Usage: tools/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2> build-format.log; then
  grep -E "^[^ ].*(warning|error):" build-format.log | sed -E 's/:[0-9]+:[0-9]+: .*//' | sort -u | head -40
  echo "format: the files above differ from clang-format's layout; tools/check-format.sh --fix formats them"
  rm -f build-format.log
  exit 1
fi
rm -f build-format.log
echo "format: ${#files[@]} files as clang-format lays them out"
