#!/usr/bin/env bash
# The shipped scenes against the Khronos glTF validator, which comes from the
# npm registry into the build tree the first time. Exit 77 (skipped) says
# plainly why when node or the validator cannot be had.
set -u
prefix=$1
content=$2
version=2.0.0-dev.3.10
if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
  echo "skipped: node and npm are needed to run the glTF validator"
  exit 77
fi
if [ ! -d "$prefix/node_modules/gltf-validator" ]; then
  if ! npm install --silent --no-audit --no-fund --prefix "$prefix" "gltf-validator@$version" > /dev/null 2>&1; then
    echo "skipped: gltf-validator@$version could not be installed"
    exit 77
  fi
fi
NODE_PATH="$prefix/node_modules" exec node "$(dirname "$0")/validate.js" "$content"
