#!/bin/sh
# The layout tables of README.md and acquisition/README.md name exactly the folders there are:
# every source folder has its row, and every row names a folder that exists.
# Usage: check_layout.sh <source dir>
set -u
root=$1
status=0

# check <readme> <folder the table's paths are relative to> <folders that must have a row...>
check() {
    readme=$1
    base=$2
    shift 2
    rows=$(sed -n 's/^| `\([^`]*\)\/` |.*/\1/p' "$root/$readme")
    for folder in "$@"; do
        if ! printf '%s\n' "$rows" | grep -qx "$folder"; then
            echo "FAIL: $readme has no row for the folder $folder/"
            status=1
        fi
    done
    for row in $rows; do
        if [ ! -d "$root/$base/$row" ]; then
            echo "FAIL: $readme names $row/, which is no folder of $base/"
            status=1
        fi
    done
}

top=$(cd "$root" && find . -mindepth 1 -maxdepth 1 -type d ! -name '.*' ! -name 'build*' \
    | sed 's|^\./||' | sort)
check README.md . $top

acquisition=$(cd "$root/acquisition" && find . -mindepth 1 -type d | sed 's|^\./||' | sort)
check acquisition/README.md acquisition $acquisition

[ $status -eq 0 ] && echo "PASS: the layout tables match the folders"
exit $status
