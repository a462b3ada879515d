#!/usr/bin/env bash
# Fails when a tracked C++ file is not as `make format` would leave it, so that running the
# formatter never rewrites code someone meant to keep (tables are fenced with
# `// clang-format off` / `on`). Lists the files and the first differences.
# Usage: check_format.sh CLANG_FORMAT SOURCE_DIR
set -uo pipefail
tool=${1:?usage: check_format.sh CLANG_FORMAT SOURCE_DIR}
cd "${2:?usage: check_format.sh CLANG_FORMAT SOURCE_DIR}" || exit 1
command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }

# The check itself must be able to fail: a line the project's style writes differently.
if printf 'int  x;\n' | "$tool" --dry-run --Werror --assume-filename=src/core/probe.cpp \
    >/dev/null 2>&1; then
    echo "FAIL: $tool accepts a badly formatted line; is .clang-format read?"
    exit 1
fi

files=$(git ls-files '*.cpp' '*.h') || { echo "FAIL: not a git checkout"; exit 1; }
[ -n "$files" ] || { echo "FAIL: no tracked C++ files found"; exit 1; }
bad=()
while IFS= read -r file; do
    "$tool" --dry-run --Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done <<<"$files"
if [ ${#bad[@]} -ne 0 ]; then
    echo "FAIL: ${#bad[@]} file(s) not formatted (run 'make format'):"
    for file in "${bad[@]}"; do
        echo "  $file"
        "$tool" --dry-run "$file" 2>&1 | head -n 12 | sed 's/^/    /'
    done
    exit 1
fi
echo "PASS: $(wc -l <<<"$files") tracked C++ files are formatted"
