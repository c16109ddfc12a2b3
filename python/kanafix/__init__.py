"""Repairs the Japanese fonts of PDF files, from Python.

The repair runs in this process through libkanafix.so (ctypes, no compiled
extension): ``repair(src, dst)`` calls the library's ``DoKanafix``. The
library exports nothing but its two C functions, so what a repair would do,
font by font, comes from the ``kanafix`` tool installed with it:
``dry_run(path)`` runs ``kanafix --dry-run --json`` and returns its report as a
dict with the same members as the tool's ``--json`` lines.

    import kanafix
    kanafix.repair("in.pdf", "out.pdf")        # raises kanafix.KanafixError
    report = kanafix.dry_run("in.pdf")
    [f["baseFont"] for f in report["replaced"]]

The library is found through $KANAFIX_LIBRARY, then where it was installed
with this module, then a build folder beside the source tree, then the
system's library path; the tool through $KANAFIX_TOOL, then the same places
and $PATH.
"""

from ._library import INTERFACE_VERSION, ERROR_TEXT_SIZE, KanafixError, initialize, repair
from ._tool import dry_run, repair_report

__all__ = ["INTERFACE_VERSION", "ERROR_TEXT_SIZE", "KanafixError", "initialize", "repair", "dry_run",
           "repair_report"]
