#!/usr/bin/env bash
# Writes encrypted copies of one PDF file with qpdf, one for every form of the
# standard security handler the library reads: 40-bit and 128-bit RC4,
# AES-128 and AES-256 (revision 6), with an empty user password (the file
# opens without asking) and with a user password; some forbid printing and
# changing, some leave the metadata unencrypted.
#
#   tools/make_encrypted_pdfs.sh SOURCE.pdf OUTDIR [USER-PASSWORD OWNER-PASSWORD]
#
# The passwords default to "user" and "owner".
#
# Each file is OUTDIR/<name>.pdf; the list of names, user passwords and what
# each shows goes to OUTDIR/cases.tsv. The tests run it at test time; the fuzz
# seeds of fuzz_encrypted were written by it from examples/truetype-heisei.pdf.
set -euo pipefail
if [ $# -ne 2 ] && [ $# -ne 4 ]; then
  echo "usage: $0 SOURCE.pdf OUTDIR [USER-PASSWORD OWNER-PASSWORD]" >&2
  exit 2
fi
source_pdf="$1"
out="$2"
user="${3:-user}"
owner="${4:-owner}"
mkdir -p "$out"
# qpdf writes RC4 only when told that the weak algorithm is wanted; the files
# exist, so the library must read them.
weak=--allow-weak-crypto
# Fixed /ID, so that the files come out the same each time except for the
# random parts of AES (salts and initialization vectors).
static=(--static-id)

cases="$out/cases.tsv"
printf 'name\tuser password\twhat it shows\n' >"$cases"
make_one() {
  local name="$1" user="$2" what="$3"
  shift 3
  qpdf "${static[@]}" "$@" "$source_pdf" "$out/$name.pdf"
  printf '%s\t%s\t%s\n' "$name" "$user" "$what" >>"$cases"
}

make_one rc4-40 "" "revision 2, printing forbidden" $weak --encrypt "" "$owner" 40 --print=n --modify=n --
make_one rc4-40-user "$user" "revision 2, user password" $weak --encrypt "$user" "$owner" 40 --
make_one rc4-128 "" "revision 3, printing and changing forbidden" \
  $weak --encrypt "" "$owner" 128 --use-aes=n --print=none --modify=none --
make_one rc4-128-user "$user" "revision 3, user password" $weak --encrypt "$user" "$owner" 128 --use-aes=n --
make_one aes-128 "" "revision 4, AESV2 crypt filters" --encrypt "" "$owner" 128 --use-aes=y --
make_one aes-128-user-clearmeta "$user" "revision 4, user password, EncryptMetadata false" \
  --encrypt "$user" "$owner" 128 --use-aes=y --cleartext-metadata --modify=none --
make_one aes-256 "" "revision 6, AESV3" --encrypt "" "$owner" 256 --
make_one aes-256-user "$user" "revision 6, user password, printing forbidden" \
  --encrypt "$user" "$owner" 256 --print=none --modify=none --
make_one aes-256-clearmeta "" "revision 6, EncryptMetadata false" --encrypt "" "$owner" 256 --cleartext-metadata --
