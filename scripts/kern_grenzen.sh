#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The core stays free of any toolkit and system: its sources include, in
# angle brackets, only the C++ standard library's headers (all small letters,
# no extension, no folder: <string>, not <QString>, <windows.h> or
# <sys/stat.h>), and of the project's own only the core's ("kern/...").
# Its tests may add doctest.
#
# usage: scripts/kern_grenzen.sh
set -eu
cd "$(dirname "$0")/.."
falsch=$(grep -Hn '^[[:space:]]*#[[:space:]]*include' kern/*.h kern/*.cpp kern/tests/*.cpp |
    grep -v -E '#[[:space:]]*include[[:space:]]*<[a-z_]+>' |
    grep -v -E '#[[:space:]]*include[[:space:]]*"kern/[a-z0-9_]+\.h"' |
    grep -v -E '^kern/tests/[^:]*:[0-9]+:#include <doctest/doctest\.h>' || true)
if [ -n "$falsch" ]; then
    echo "the core includes what is not the standard library's or its own:" >&2
    echo "$falsch" >&2
    exit 1
fi
echo "ok   the core includes the standard library and itself only"
