#!/usr/bin/python3
"""Repairs every PDF file of a folder tree on a Dask cluster and gathers the
reports, one JSON line per file (the members of `kanafix --json`), in the
order of the files' paths.

    python3 dask_repair_tree.py --local 2 scans/ fixed/         # a cluster on this machine
    python3 dask_repair_tree.py --scheduler tcp://host:8786 scans/ fixed/
    python3 dask_repair_tree.py --local 2 --in-place scans/

With an output folder the tree is mirrored there (scans/a/b.pdf becomes
fixed/a/b.pdf); with --in-place each file is repaired where it is. Every
worker needs the kanafix module and library installed (or KANAFIX_LIBRARY and
KANAFIX_TOOL set) and sees the files under the same paths, for instance on a
shared file system. The exit status is 0 when every file was repaired, 1 when
any failed.
"""

import argparse
import json
import os
import sys

import kanafix


def find_pdfs(root):
    """Every *.pdf (any case) under root, as sorted paths."""
    found = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        found.extend(os.path.join(folder, name) for name in files if name.lower().endswith(".pdf"))
    return sorted(found)


def output_for(src, root, out_root):
    """Where src goes: the same place under out_root, or src itself (None)."""
    if out_root is None:
        return None
    return os.path.join(out_root, os.path.relpath(src, root))


def repair_one(src, dst):
    """The task that runs on a worker: one repair, its report as data. A
    failure is a report too (status "failed" and the message), so that one
    bad file does not end the whole map."""
    if dst is not None:
        os.makedirs(os.path.dirname(dst) or ".", exist_ok=True)
    try:
        return kanafix.repair_report(src, dst)
    except kanafix.KanafixError as error:
        if error.report is not None:
            return error.report
        return {"file": os.fsdecode(src), "output": os.fsdecode(dst if dst is not None else src),
                "renamedFrom": None, "status": "failed", "message": error.message, "dryRun": False,
                "pages": None, "replaced": [], "skipped": []}


def repair_tree(client, root, out_root=None):
    """Maps repair_one over the tree on the client's cluster and gathers the
    reports in the order of the files."""
    sources = find_pdfs(root)
    targets = [output_for(src, root, out_root) for src in sources]
    futures = client.map(repair_one, sources, targets, pure=False)
    return client.gather(futures)


def main(argv):
    parser = argparse.ArgumentParser(description="Repair a folder tree of PDF files on a Dask cluster.")
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--scheduler", metavar="ADDRESS", help="the scheduler of a running cluster")
    where.add_argument("--local", metavar="N", type=int, help="start a cluster of N worker processes here")
    parser.add_argument("--in-place", action="store_true", help="repair each file where it is")
    parser.add_argument("root", help="the folder tree to repair")
    parser.add_argument("out", nargs="?", help="the folder to write the repaired tree into")
    args = parser.parse_args(argv)
    if (args.out is None) != args.in_place:
        parser.error("name an output folder or give --in-place, not both")

    from dask.distributed import Client, LocalCluster

    if args.local is not None:
        cluster = LocalCluster(n_workers=args.local, threads_per_worker=1, dashboard_address=None)
        client = Client(cluster)
    else:
        cluster = None
        client = Client(args.scheduler)
    try:
        reports = repair_tree(client, args.root, args.out)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    for report in reports:
        sys.stdout.write(json.dumps(report, ensure_ascii=True, separators=(",", ":")) + "\n")
    return 0 if all(r["status"] == "ok" for r in reports) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
