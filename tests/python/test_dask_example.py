"""The Dask example on a LocalCluster of two worker processes: a tree of 200
example files (and two damaged ones) repaired in place gives the same reports,
and the same files, as `kanafix -j 2 --in-place --json` over a copy of it."""

import json
import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

from conftest import BAD_FILES, EXAMPLES, REPLACED

distributed = pytest.importorskip("distributed")
import dask_repair_tree  # noqa: E402  (python/examples, on the path through conftest)

FILES = 200
DAMAGED = ["truncated-header.pdf", "encrypted-unknown-revision.pdf"]


def make_tree(root):
    """FILES examples spread over nested folders, plus the damaged files."""
    names = sorted(REPLACED)
    for i in range(FILES):
        folder = root / ("batch-%d" % (i % 5)) / ("part %d" % (i % 3))
        folder.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(EXAMPLES / names[i % len(names)], folder / ("%03d-%s" % (i, names[i % len(names)])))
    for name in DAMAGED:
        shutil.copyfile(BAD_FILES / name, root / name)


def masked(path):
    """A file's bytes without the time the update was saved."""
    return re.sub(rb"/ModDate \(D:\d+", b"/ModDate (D:", path.read_bytes())


@pytest.fixture(scope="module")
def cluster():
    from dask.distributed import Client, LocalCluster
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as local:
        with Client(local) as client:
            yield client


def test_two_workers_repair_a_tree_as_the_tool_does(cluster, tmp_path):
    by_dask, by_tool = tmp_path / "dask", tmp_path / "tool"
    make_tree(by_dask)
    make_tree(by_tool)
    files = dask_repair_tree.find_pdfs(by_tool)
    assert len(files) == FILES + len(DAMAGED)

    def executed(dask_worker):
        return dask_worker.state.executed_count

    before = cluster.run(executed)
    reports = dask_repair_tree.repair_tree(cluster, str(by_dask))
    after = cluster.run(executed)
    # Two worker processes, and each repaired some of the files.
    assert len(after) == 2
    assert all(after[w] > before.get(w, 0) for w in after), (before, after)
    assert sum(after.values()) - sum(before.values()) == len(files)

    listing = tmp_path / "list"
    listing.write_bytes(b"".join(os.fsencode(f) + b"\0" for f in files))
    tool = subprocess.run([os.environ["KANAFIX_TOOL"], "-j", "2", "--in-place", "--json", "-0",
                           "--files-from", str(listing)], capture_output=True, text=True)
    assert tool.returncode == 1, tool.stderr  # the damaged files fail
    expected = [json.loads(line) for line in tool.stdout.splitlines()]

    def under_root(report, root):
        text = json.dumps(report, sort_keys=True)
        return json.loads(text.replace(json.dumps(str(root))[1:-1] + "/", "ROOT/"))

    # The tool ends a failure message with its cause in words; the library's
    # message (which the module raises) is the start of it.
    def without_cause(dask, tool):
        if dask["status"] == "failed" and tool["message"].startswith(dask["message"] + ": "):
            tool = dict(tool, message=dask["message"])
        return tool

    got = [under_root(r, by_dask) for r in reports]
    want = [under_root(r, by_tool) for r in expected]
    assert got == [without_cause(d, t) for d, t in zip(got, want)] and len(got) == len(want)
    assert sum(r["status"] == "ok" for r in reports) == FILES
    assert sum(len(r["replaced"]) for r in reports) > FILES
    # Where nothing is replaced the tool writes nothing, while the library
    # still brings the Info dictionary up to date: only repaired files compare.
    untouched = {r["file"] for r in expected if r["status"] == "ok" and not r["replaced"]}
    for src in files:
        if os.fspath(src) in untouched:
            continue
        twin = by_dask / Path(src).relative_to(by_tool)
        assert masked(twin) == masked(Path(src)), src


def test_a_tree_mirrored_into_an_output_folder(cluster, tmp_path):
    root, out = tmp_path / "in", tmp_path / "out"
    (root / "a" / "b").mkdir(parents=True)
    shutil.copyfile(EXAMPLES / "truetype-ipa.pdf", root / "a" / "b" / "x.PDF")
    shutil.copyfile(EXAMPLES / "shared-fonts.pdf", root / "y.pdf")
    (root / "notes.txt").write_text("not a PDF file")
    before = {p: p.read_bytes() for p in root.rglob("*") if p.is_file()}

    reports = dask_repair_tree.repair_tree(cluster, str(root), str(out))
    assert [(r["file"], r["output"], r["status"]) for r in reports] == [
        (str(root / "a/b/x.PDF"), str(out / "a/b/x.PDF"), "ok"),
        (str(root / "y.pdf"), str(out / "y.pdf"), "ok"),
    ]
    assert sorted(str(p.relative_to(out)) for p in out.rglob("*") if p.is_file()) == ["a/b/x.PDF", "y.pdf"]
    assert {p: p.read_bytes() for p in root.rglob("*") if p.is_file()} == before


def test_the_command_needs_one_place_to_write():
    with pytest.raises(SystemExit) as raised:
        dask_repair_tree.main(["--local", "2", "in", "out", "--in-place"])
    assert raised.value.code == 2
