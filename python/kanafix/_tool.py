"""Reports through the kanafix tool: the library has no report to give."""

import json
import os
import subprocess

from ._errors import KanafixError
from ._library import repair
from ._locate import tool_path


def dry_run(path):
    """What a repair of path would do, without writing anything: the tool's
    --json report as a dict (file, output, renamedFrom, status, message,
    dryRun, pages, replaced, skipped; each font with page, resource, object,
    generation, subtype, baseFont, and encoding or reason and reasonText).
    Raises KanafixError when the file cannot be read (its report attached)."""
    tool = tool_path()
    if tool is None:
        raise KanafixError("the kanafix tool is not found: set KANAFIX_TOOL", path=os.fspath(path))
    try:
        run = subprocess.run([tool, "--dry-run", "--json", "--", os.fspath(path)],
                             stdin=subprocess.DEVNULL, capture_output=True, check=False)
    except OSError as error:
        raise KanafixError("cannot run the kanafix tool '%s': %s" % (tool, error.strerror),
                           path=os.fspath(path)) from error
    lines = run.stdout.splitlines()
    if run.returncode not in (0, 1) or len(lines) != 1:
        message = os.fsdecode(run.stderr).strip() or "kanafix exited with status %d" % run.returncode
        raise KanafixError(message, path=os.fspath(path))
    report = json.loads(lines[0])
    if report["status"] != "ok":
        raise KanafixError(report["message"], path=os.fspath(path), report=report)
    return report


def repair_report(src, dst=None):
    """Repairs src into dst (None: in place) and returns the report of the
    repair, as the tool's --json gives it for a run that writes. The fonts
    replaced and left alone are found by a dry run before the repair: both go
    through the same choice of fonts, on the same bytes. A failure raises
    KanafixError with the report of the failed run attached (status "failed",
    the message, no fonts: a failed run replaces none)."""
    try:
        report = dry_run(src)
    except KanafixError as error:
        if error.report is None:
            raise
        # The repair's own message: it names the file the run opened, which
        # is the output when there is one.
        _as_written(error.report, src, dst)
        try:
            repair(src, dst)
        except KanafixError as failure:
            error.report["message"] = error.message = failure.message
            error.args = (failure.message,)
            raise error from None
        raise KanafixError("repaired, but the report failed: " + error.message, path=error.path) from error
    _as_written(report, src, dst)
    try:
        repair(src, dst)
    except KanafixError as error:
        report.update(status="failed", message=error.message, replaced=[], skipped=[])
        error.report = report
        raise
    return report


def _as_written(report, src, dst):
    report["output"] = os.fsdecode(src if dst is None else dst)
    report["dryRun"] = False
