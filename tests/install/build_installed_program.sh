#!/bin/sh
# Installs the built module into a temporary prefix, then builds and runs
# installed_program.cpp against the installed headers and library alone.
# Arguments: build directory, C++ compiler, library directory (relative to
# the prefix), then any extra compiler flags (the sanitizers of the build).
set -eu
build=$1
compiler=$2
libdir=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
"$compiler" -std=c++20 -Wall -Wextra -Werror "$@" -I"$prefix/include" \
  "$here/installed_program.cpp" -L"$prefix/$libdir" -ltresslin -Wl,-rpath,"$prefix/$libdir" \
  -o "$prefix/installed_program"
"$prefix/installed_program"
