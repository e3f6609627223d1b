#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Formats the project's C++ files with the committed .clang-format, or, with
# --pruefen, only says which differ from it (exit status 1) without touching
# them. The style is clang-format 14's, Debian 12's: another version formats
# some constructs its own way, so it is only a check where 14 is at hand.
#
# usage: scripts/format.sh [--pruefen]
set -eu

cd "$(dirname "$0")/.."

werkzeug=${CLANG_FORMAT:-clang-format}
if ! command -v "$werkzeug" > /dev/null 2>&1; then
    echo "skip: $werkzeug is not installed"
    exit 77
fi
if ! "$werkzeug" --version | grep -q 'version 14\.'; then
    echo "skip: the committed style is clang-format 14's, this is: $("$werkzeug" --version)"
    exit 77
fi

# The files git knows, or, outside a checkout, every C++ file of the tree.
dateien=$(mktemp)
trap 'rm -f "$dateien"' EXIT
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h' > "$dateien"
else
    find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 > "$dateien"
fi

if [ "${1:-}" = --pruefen ]; then
    # One line per place that differs, then the failure.
    xargs -0 "$werkzeug" --dry-run --Werror < "$dateien"
else
    xargs -0 "$werkzeug" -i < "$dateien"
fi
