#!/bin/sh
# Fails when the library exports anything but its API. The standard library's own inline objects
# that an unoptimised build leaves in the dynamic table (g++ marks them unique, `u`) are not ours.
nm -D --defined-only "$1" | awk '$2 != "u" { print $3 }' |
  grep -v -x -E 'quorbelinit_new|quorbelinit_vbr|quorbelinit_abr|quorbelcode|quorbelend|quorbel_vbrheader' |
  grep . && exit 1
exit 0
