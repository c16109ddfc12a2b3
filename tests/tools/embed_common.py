"""What the embedding checks share: the failure list, running a tool, a
fontconfig configuration that finds no font, and the closing verdict."""

import os
import subprocess

FAILURES = []


def check(ok, what):
    if not ok:
        FAILURES.append(what)
        print("FAIL: " + what)
    return ok


def run(args, env=None, check_rc=True, timeout=300):
    result = subprocess.run(args, capture_output=True, env=env, timeout=timeout)
    if check_rc and result.returncode != 0:
        raise SystemExit("%s failed (%d): %s" % (args[0], result.returncode, result.stderr.decode(errors="replace")))
    return result


def empty_fontconfig(folder):
    """An environment whose fontconfig lists one empty font folder."""
    conf = os.path.join(folder, "fonts.conf")
    with open(conf, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                '<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n'
                % (os.path.join(folder, "no-fonts"), os.path.join(folder, "fc-cache")))
    return dict(os.environ, FONTCONFIG_FILE=conf)


def verdict(label):
    """The exit status, after saying how the checks went."""
    if FAILURES:
        print("%s: %d checks failed" % (label, len(FAILURES)))
        return 1
    print("%s: all checks passed" % label)
    return 0
