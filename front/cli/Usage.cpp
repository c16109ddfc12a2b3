/*
 * Builds the fixed texts the tool prints: the help, the version lines and the message for a wrong
 * command line. Each returns a whole std::string ending in '\n', ready to be written with fputs.
 */
#include "front/cli/Usage.h"

namespace kanafix::cli {

std::string HelpText() {
  // A raw string literal: the text, its line breaks and indentation are printed exactly as they
  // stand, and it ends with the newline before the closing delimiter. The options listed and the
  // exit statuses at the end describe the command line and the values main returns (0, 1, and 2
  // from UsageError), so a change to either has to be carried into this text by hand.
  return R"(Usage: kanafix [OPTION]... INPUT [OUTPUT]
  or:  kanafix [OPTION]... -o DIR INPUT...
  or:  kanafix [OPTION]... --in-place INPUT...
  or:  kanafix [OPTION]... --dry-run INPUT...
  or:  kanafix [OPTION]... --list-substitutes
  or:  kanafix [OPTION]... (-o DIR | --in-place | --dry-run) --files-from FILE
Repair the Japanese fonts of PDF files: every font named after an installed
Shift-JIS TrueType font, HeiseiMin-W3 or HeiseiKakuGo-W5, or a well-known
Japanese font (MS Mincho, Ryumin-Light, ...) for which an installed Japanese
font of the same kind stands in, is replaced by a complete Type 0 font,
appended to the file as one incremental update.

With one INPUT the file is repaired in place; with INPUT OUTPUT the repaired
copy is written to OUTPUT and INPUT is left as it was.

  -o, --output-dir DIR  write each repaired INPUT to DIR under its own name;
                        later inputs whose name is taken get -2, -3, ...
                        before the extension (a.pdf, a-2.pdf)
      --in-place        repair every INPUT in place
  -n, --dry-run, --list-fonts
                        report what would be done and write nothing;
                        every file named is an INPUT
      --embed           embed in each replaced font a subset of the font it is
                        measured from, with the glyphs its text shows, so that
                        readers without Japanese fonts show it too
      --json            report one JSON object per file (JSON Lines)
      --files-from FILE read more INPUT names from FILE (- for standard
                        input), one a line; needs -o, --in-place or
                        --dry-run
  -0, --null            names in the --files-from list end with a NUL
                        byte, not a line break
  -j, --jobs N          repair N files at a time in separate processes
                        (1 to 256, default 1); reports keep the input order
      --substitute NAME=FAMILY
                        let the installed FAMILY stand in for the font NAME
                        (repeatable; before the configuration files'
                        choices and the built-in table's)
      --no-substitutes  use neither the built-in table of Japanese fonts
                        nor the configuration files: only fonts installed
                        under their own name, and --substitute, count
      --list-substitutes
                        show which installed font stands in for each
                        well-known Japanese font on this system, and exit
      --password PASSWORD
                        open encrypted files with PASSWORD (the user or
                        the owner password) when the empty user password
                        does not open them
      --password-file FILE
                        the same with the first line of FILE, so that the
                        password does not show in the process list
      --log FILE        append details of failures to FILE
      --temp-dir DIR    put temporary files in DIR
  -h, --help            show this help and exit
      --version         show the version and exit

The report lists, per file, each font replaced (page, resource name, object,
old subtype and BaseFont, new encoding) and each font left alone with the
reason. Stand-ins are read from /etc/kanafix/substitutes.conf and
$XDG_CONFIG_HOME/kanafix/substitutes.conf (lines "NAME = FAMILY").
Failures go to standard error. With more than one file a summary
follows on standard error, and on a terminal a progress line is shown there.

Exit status: 0 when every file was repaired or had nothing to do,
1 when any file failed, 2 for a usage error.
)";
}

// interfaceVersion is printed twice, once after the tool's name and once labelled; with A and B
// the result is "kanafix A\ninterface version A, PDF library version B\n". Both arguments must
// point to NUL-terminated strings.
std::string VersionText(const char* interfaceVersion, const char* libraryVersion) {
  return std::string("kanafix ") + interfaceVersion + "\ninterface version " + interfaceVersion +
         ", PDF library version " + libraryVersion + "\n";
}

// The error is printed after the tool's name without quoting, and the hint line follows: "missing
// INPUT" becomes "kanafix: missing INPUT\nTry 'kanafix --help' for more information.\n". In main,
// UsageError writes it to standard error and returns status 2.
std::string UsageErrorText(const std::string& error) {
  return "kanafix: " + error + "\nTry 'kanafix --help' for more information.\n";
}

}  // namespace kanafix::cli
