"""The kanafix Python module: repairs through libkanafix.so, reports through
the tool, failures as KanafixError with the message."""

import json
import os
import re
import subprocess
import sys
import threading

import pytest

import kanafix
from conftest import BAD_FILES, EXAMPLES, REPLACED, SOURCE


def replaced_objects(report):
    return {f["object"]: f["encoding"] for f in report["replaced"]}


def test_constants_are_those_of_the_header():
    header = (SOURCE / "front" / "kanafix.h").read_text()
    assert re.search(r'#define KANAFIX_INTERFACE_VERSION "([^"]+)"', header).group(1) == kanafix.INTERFACE_VERSION
    assert int(re.search(r"#define KANAFIX_ERROR_TEXT_SIZE (\d+)", header).group(1)) == kanafix.ERROR_TEXT_SIZE


@pytest.mark.parametrize("name", sorted(REPLACED))
def test_repair_appends_an_update_and_dry_run_names_its_fonts(examples, tmp_path, name):
    src = examples / name
    original = src.read_bytes()
    report = kanafix.dry_run(src)
    assert report["status"] == "ok" and report["dryRun"] is True
    assert report["file"] == str(src)
    assert replaced_objects(report) == REPLACED[name]
    for font in report["replaced"]:
        # The fields of every replaced font, and the text coverage and embedding when there are.
        required = {"page", "place", "resource", "object", "generation", "subtype", "baseFont", "encoding", "standIn"}
        assert required <= set(font) and set(font) - required <= {"text", "embedding"}

    dst = tmp_path / ("out-" + name)
    assert kanafix.repair(src, dst) is None
    repaired = dst.read_bytes()
    assert repaired.startswith(original) and len(repaired) > len(original)
    assert repaired.rstrip().endswith(b"%%EOF")
    assert src.read_bytes() == original


def test_repair_in_place_and_with_bytes_paths(examples):
    src = examples / "truetype-ipa.pdf"
    original = src.read_bytes()
    kanafix.repair(os.fsencode(src))
    assert src.read_bytes().startswith(original) and len(src.read_bytes()) > len(original)


# The library copies the input to the output first, so a missing input fails
# the copy; the tool's dry run copies nothing and finds no file.
@pytest.mark.parametrize("bad, message, dry_run_message", [
    ("missing.pdf", "system error: No such file or directory", "file not found: {path}"),
    ("truncated-header.pdf", None, None),
    ("encrypted-unknown-revision.pdf", None, None),
    ("empty.pdf", None, None),
])
def test_failures_raise_with_the_message_and_write_nothing(tmp_path, bad, message, dry_run_message):
    src = BAD_FILES / bad if bad != "missing.pdf" else tmp_path / bad
    before = src.read_bytes() if src.exists() else None
    dst = tmp_path / "out.pdf"
    with pytest.raises(kanafix.KanafixError) as raised:
        kanafix.repair(src, dst)
    error = raised.value
    assert error.path == os.fspath(src)
    assert error.message and "\n" not in error.message
    assert str(error) == error.message
    if message is not None:
        assert error.message == message.format(path=src)
    assert not dst.exists()
    assert (src.read_bytes() if src.exists() else None) == before

    # The tool's report of the same file carries the library's message.
    with pytest.raises(kanafix.KanafixError) as reported:
        kanafix.dry_run(src)
    assert reported.value.report["status"] == "failed"
    assert reported.value.message == reported.value.report["message"]
    if dry_run_message is not None:
        assert reported.value.message == dry_run_message.format(path=src)


def test_a_message_longer_than_the_buffer_is_cut_to_it(tmp_path):
    # The longest path accepted, missing, repaired in place: its message does not fit.
    prefix = str(tmp_path) + "/"
    long_path = prefix + "z" * (kanafix.ERROR_TEXT_SIZE - 1 - len(prefix))
    with pytest.raises(kanafix.KanafixError) as raised:
        kanafix.repair(long_path)
    expected = ("file not found: " + long_path)[:kanafix.ERROR_TEXT_SIZE - 1]
    assert raised.value.message == expected


def test_threads_share_the_module(examples, tmp_path):
    names = sorted(REPLACED) * 3
    failures = []

    def work(i, name):
        try:
            kanafix.repair(examples / name, tmp_path / ("%d-%s" % (i, name)))
        except Exception as error:  # noqa: BLE001 - collected and asserted below
            failures.append(error)

    threads = [threading.Thread(target=work, args=(i, name)) for i, name in enumerate(names)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []
    for i, name in enumerate(names):
        single = tmp_path / ("single-" + name)
        if not single.exists():
            kanafix.repair(examples / name, single)
        # The same bytes but for the time stamp of the save.
        def masked(path):
            return re.sub(rb"/ModDate \(D:\d+", b"/ModDate (D:", path.read_bytes())
        assert masked(tmp_path / ("%d-%s" % (i, name))) == masked(single), name


@pytest.mark.parametrize("src", [EXAMPLES / "nested-tree.pdf", BAD_FILES / "truncated-xref.pdf"])
def test_repair_report_is_the_report_of_a_run_that_writes(tmp_path, src):
    dst = tmp_path / "out.pdf"
    try:
        report = kanafix.repair_report(src, dst)
        assert dst.exists()
        dst.unlink()
    except kanafix.KanafixError as error:
        assert error.message == error.report["message"]
        report = error.report
        assert not dst.exists()
    # The tool's report of a run into the same output (messages name it).
    tool = subprocess.run([os.environ["KANAFIX_TOOL"], "--json", str(src), str(dst)], capture_output=True)
    assert report == json.loads(tool.stdout)
    assert report["status"] == ("ok" if tool.returncode == 0 else "failed")


@pytest.mark.parametrize("variable, value, message", [
    ("KANAFIX_LIBRARY", "/nonexistent/libkanafix.so", "cannot load libkanafix.so: /nonexistent/libkanafix.so"),
    ("KANAFIX_TOOL", "/nonexistent/kanafix", None),
])
def test_a_missing_library_or_tool_is_a_kanafix_error(tmp_path, variable, value, message):
    # A process of its own: the module keeps the library it loaded.
    code = ("import kanafix, sys\n"
            "try:\n"
            "    kanafix.repair(sys.argv[1], sys.argv[2]) if sys.argv[3] == 'KANAFIX_LIBRARY' "
            "else kanafix.dry_run(sys.argv[1])\n"
            "except kanafix.KanafixError as e:\n"
            "    print(e.message)\n")
    env = dict(os.environ, PYTHONPATH=str(SOURCE / "python"), **{variable: value})
    run = subprocess.run([sys.executable, "-c", code, str(SOURCE / "examples" / "truetype-ipa.pdf"),
                          str(tmp_path / "out.pdf"), variable], env=env, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    if message is not None:
        assert run.stdout.startswith(message)
    else:
        assert "/nonexistent/kanafix" in run.stdout
    assert not (tmp_path / "out.pdf").exists()
