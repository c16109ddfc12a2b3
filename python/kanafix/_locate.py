"""Where the library and the tool are: the environment, then where they were
installed with this module, then a build folder beside the source tree."""

import os
import shutil
from pathlib import Path

try:
    from . import _installed
except ImportError:  # run from the source tree
    _installed = None

# python/kanafix/ in the source tree; build/ is the tree's build folder.
_BUILD = Path(__file__).resolve().parent.parent.parent / "build"


def library_candidates():
    """Paths (or names for the system's search) to try, in order."""
    names = []
    if os.environ.get("KANAFIX_LIBRARY"):
        return [os.environ["KANAFIX_LIBRARY"]]
    if _installed is not None:
        names.append(_installed.LIBRARY)
    names.append(str(_BUILD / "libkanafix.so"))
    names.append("libkanafix.so.1")
    return names


def tool_path():
    """The kanafix tool to run, or None when there is none."""
    if os.environ.get("KANAFIX_TOOL"):
        return os.environ["KANAFIX_TOOL"]
    for path in ([_installed.TOOL] if _installed is not None else []) + [str(_BUILD / "kanafix")]:
        if os.access(path, os.X_OK):
            return path
    return shutil.which("kanafix")
