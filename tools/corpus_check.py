#!/usr/bin/env python3
"""Runs the kanafix tool on every PDF file under a folder and says what became of each.

Usage: tools/corpus_check.py [--tool build/kanafix] [--jobs 2] [--out DIR] FOLDER...

For each file: `qpdf --check` on the input (exit 0 or 3 means qpdf reads it), then
`kanafix --log LOG INPUT OUTPUT` into a scratch folder, with a time limit. It checks
that the input is unchanged, runs `qpdf --check` on the output and compares it with the
input's result, and sorts every refused file by its cause (the failure record of the
log, together with what the file is made of: cross-reference streams, object streams,
encryption...). Prints one line per file and a summary per cause; writes the lines as
tab-separated values to DIR/results.tsv.

The script fetches nothing: the folders are given to it.
"""
import argparse
import collections
import concurrent.futures
import hashlib
import os
import re
import subprocess
import sys
import tempfile

TIME_LIMIT = 60


def sha256(path):
    h = hashlib.sha256()
    with open(path, 'rb') as f:
        for block in iter(lambda: f.read(1 << 20), b''):
            h.update(block)
    return h.hexdigest()


def qpdf_check(path):
    try:
        p = subprocess.run(['qpdf', '--check', path], capture_output=True, timeout=TIME_LIMIT)
    except subprocess.TimeoutExpired:
        return -1, 'timeout'
    text = (p.stdout + p.stderr).decode('latin-1')
    # A warning names the file; the output's name differs from the input's.
    text = text.replace(path, 'FILE')
    return p.returncode, text


def features(path):
    """What the file is made of, as far as its bytes show it at a glance."""
    with open(path, 'rb') as f:
        data = f.read()
    tags = []
    if re.search(rb'/Type\s*/XRef\b', data):
        tags.append('xref-stream')
    if b'/XRefStm' in data:
        tags.append('hybrid')
    if re.search(rb'/Type\s*/ObjStm\b', data):
        tags.append('object-streams')
    if b'/Linearized' in data[:2048]:
        tags.append('linearized')
    if b'/Encrypt' in data:
        tags.append('encrypted')
    return tags


def log_record(log):
    """Module, method and factor of the first failure record in the log."""
    if not os.path.exists(log):
        return ''
    with open(log, encoding='latin-1') as f:
        text = f.read()
    fields = dict(re.findall(r'^(Module|Method|Factor): ?(.*)$', text, re.M)[:3])
    if not fields:
        return ''
    return '%s::%s %s' % (fields.get('Module', ''), fields.get('Method', ''), fields.get('Factor', ''))


def cause_of(message, record, tags):
    """The cause a refused file is counted under."""
    if 'encrypted' in tags and ('encrypt' in record or 'security' in record or 'encrypt' in message):
        return 'encrypted'
    if 'cannot get PDF Resources' in message:
        return 'page without Font resource'
    opening = 'cannot open' in message
    if opening and 'xref-stream' in tags:
        return 'cross-reference stream'
    if opening and 'object-streams' in tags:
        return 'object streams'
    if opening and re.search(r'CPDFXRef|CPDFTrailer|startxref|invalidprev|CPDFDoc::Serialize', record):
        return 'damaged cross-reference table or trailer'
    if opening and 'CPDFHeader' in record:
        return 'header'
    if opening:
        return 'open: ' + record
    return (message.split(':')[0] + ': ' + record).strip()


def run_one(tool, path, scratch):
    name = os.path.basename(path)
    work = tempfile.mkdtemp(dir=scratch)
    out = os.path.join(work, name)
    log = os.path.join(work, 'log')
    before = sha256(path)
    in_rc, in_text = qpdf_check(path)
    tags = features(path)
    try:
        p = subprocess.run([tool, '--log', log, path, out], capture_output=True, timeout=TIME_LIMIT)
        rc = p.returncode
        message = p.stderr.decode('latin-1').strip().splitlines()
        message = message[0] if message else ''
        prefix = 'kanafix: %s: ' % path
        if message.startswith(prefix):
            message = message[len(prefix):]
    except subprocess.TimeoutExpired:
        rc, message = 'hang', 'no answer within %d s' % TIME_LIMIT
    unchanged = sha256(path) == before
    record = log_record(log)
    if rc == 0:
        status, cause = 'ok', ''
    elif rc == 'hang':
        status, cause = 'hang', 'hang'
    elif isinstance(rc, int) and (rc < 0 or rc > 2):
        status, cause = 'crash', 'crash (exit %d)' % rc
    else:
        status, cause = 'refused', cause_of(message, record, tags)
    out_rc = ''
    new_fault = ''
    if os.path.exists(out) and status == 'ok':
        out_rc, out_text = qpdf_check(out)
        # A fault the input did not have: a worse exit status, or a warning or
        # error line that the input's check does not show.
        severity = {0: 0, 3: 1, 2: 2}
        known = set(in_text.splitlines())
        fresh = [l for l in out_text.splitlines() if l not in known and ('WARNING' in l or 'ERROR' in l)]
        if severity.get(out_rc, 3) > severity.get(in_rc, 3) or fresh:
            new_fault = ' | '.join(fresh or [out_text.strip()])[:300]
    for f in os.listdir(work):
        os.unlink(os.path.join(work, f))
    os.rmdir(work)
    return dict(file=path, qpdf=in_rc, status=status, cause=cause, tags=','.join(tags),
                unchanged='yes' if unchanged else 'NO', out_qpdf=out_rc, new_fault=new_fault,
                message=message, record=record)


COLUMNS = ['file', 'qpdf', 'status', 'cause', 'tags', 'unchanged', 'out_qpdf', 'new_fault', 'message', 'record']


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--tool', default=os.path.join(os.path.dirname(__file__), '..', 'build', 'kanafix'))
    ap.add_argument('--jobs', type=int, default=2)
    ap.add_argument('--out', default='.')
    ap.add_argument('folders', nargs='+')
    args = ap.parse_args()
    tool = os.path.abspath(args.tool)
    files = []
    for folder in args.folders:
        for root, _, names in os.walk(folder):
            files += [os.path.join(root, n) for n in names if n.lower().endswith('.pdf')]
    files.sort()
    os.makedirs(args.out, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix='corpus-')
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda f: run_one(tool, f, scratch), files))
    os.rmdir(scratch)
    with open(os.path.join(args.out, 'results.tsv'), 'w') as f:
        f.write('\t'.join(COLUMNS) + '\n')
        for r in results:
            f.write('\t'.join(str(r[c]).replace('\t', ' ') for c in COLUMNS) + '\n')
    summarize(results)


def summarize(results):
    readable = [r for r in results if r['qpdf'] in (0, 3)]
    print('files: %d; qpdf reads %d' % (len(results), len(readable)))
    for label, group in (('qpdf reads', readable), ('qpdf refuses', [r for r in results if r not in readable])):
        counts = collections.Counter(r['status'] if r['status'] != 'refused' else 'refused: ' + r['cause']
                                     for r in group)
        print('\n%s (%d):' % (label, len(group)))
        for cause, n in counts.most_common():
            print('  %5d  %s' % (n, cause))
    bad = [r for r in results if r['unchanged'] != 'yes' or r['new_fault'] or r['status'] in ('crash', 'hang')]
    print('\ninput changed, new qpdf fault in the output, crash or hang: %d' % len(bad))
    for r in bad:
        print('  %s  %s %s %s' % (r['file'], r['status'], r['unchanged'], r['new_fault']))
    return 0


if __name__ == '__main__':
    sys.exit(main())
