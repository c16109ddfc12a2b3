#!/usr/bin/env bash
# Repairs every example in examples/ into a scratch folder and shows, per file,
# the fonts before and after (as pdffonts, an independent reader, lists them).
# Pictures: demo/NAME.png holds each example's first page before and after the
# repair, side by side, as pdftoppm draws them.
set -euo pipefail
build=${1:-build}
pictures=${DEMO_DIR:-demo}
tool="$build/kanafix"
if [ ! -x "$tool" ]; then
  echo "demo: $tool is not built" >&2
  exit 1
fi
out=$(mktemp -d "${TMPDIR:-/tmp}/kanafix-demo.XXXXXX")
mkdir -p "$pictures"
drawn=()
# The first page of $1 drawn into $2.png.
draw_page() { pdftoppm -f 1 -l 1 -r 60 -png -singlefile "$1" "$2" 2>/dev/null; }
for input in examples/*.pdf; do
  name=$(basename "$input")
  echo "=== $name"
  echo "--- fonts before"
  pdffonts "$input" 2>/dev/null | sed 's/^/    /'
  if "$tool" "$input" "$out/$name" > "$out/$name.report" 2>&1; then
    echo "--- what kanafix did"
    sed 's/^/    /' "$out/$name.report"
    echo "--- fonts after ($out/$name)"
    pdffonts "$out/$name" 2>/dev/null | sed 's/^/    /'
    picture="$pictures/${name%.pdf}.png"
    if draw_page "$input" "$out/${name%.pdf}-before" && draw_page "$out/$name" "$out/${name%.pdf}-after" &&
        /usr/bin/python3 tools/side_by_side.py "$out/${name%.pdf}-before.png" "$out/${name%.pdf}-after.png" \
          "$name: first page" "$picture"; then
      echo "--- picture: $picture"
      drawn+=("$picture")
    else
      echo "--- no picture: pdftoppm or python3-pil is missing"
    fi
  else
    echo "--- repair failed:"
    sed 's/^/    /' "$out/$name.report"
  fi
  echo
done
echo "Repaired files are in $out"
if [ ${#drawn[@]} -gt 0 ]; then
  echo "Pictures of each example's first page, before and after, side by side:"
  printf '  %s\n' "${drawn[@]}"
fi
