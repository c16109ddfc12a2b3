#!/usr/bin/env bash
# Removes the files an installation listed in its manifest (cmake --install
# writes install_manifest.txt into the build folder), then the folders that
# are kanafix's own when nothing else is left in them. Shared folders
# (bin, include, lib, share/man...) stay.
set -euo pipefail
manifest=${1:?usage: uninstall.sh INSTALL_MANIFEST}
if [ ! -f "$manifest" ]; then
  echo "uninstall: no manifest $manifest: nothing was installed from this build" >&2
  exit 1
fi
removed=0
folders=()
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    removed=$((removed + 1))
  fi
  folder=$(dirname -- "$file")
  case $folder in
    */kanafix) folders+=("$folder") ;;
  esac
done < "$manifest"
for folder in "${folders[@]}"; do
  rm -rf -- "$folder/__pycache__"
  rmdir --ignore-fail-on-non-empty -- "$folder" 2>/dev/null || true
done
echo "uninstall: removed $removed files listed in $manifest"
