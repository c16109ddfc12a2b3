"""libkanafix.so through ctypes: KanafixInitialize and DoKanafix."""

import ctypes
import os
import threading

from ._errors import KanafixError
from ._locate import library_candidates

# The values of KANAFIX_INTERFACE_VERSION and KANAFIX_ERROR_TEXT_SIZE in kanafix.h.
INTERFACE_VERSION = "1.2.0"
ERROR_TEXT_SIZE = 4096

# The library keeps process-wide state and is made for one call at a time:
# every call goes through this lock, so threads (a Dask worker's, say) may
# share the module.
_lock = threading.RLock()
_lib = None
_initialized = False


def _load():
    global _lib
    if _lib is not None:
        return _lib
    failures = []
    for candidate in library_candidates():
        try:
            lib = ctypes.CDLL(candidate)
        except OSError as error:
            failures.append(str(error))
            continue
        lib.KanafixInitialize.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        lib.KanafixInitialize.restype = ctypes.c_int
        lib.DoKanafix.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p]
        lib.DoKanafix.restype = ctypes.c_int
        _lib = lib
        return lib
    raise KanafixError("cannot load libkanafix.so: " + "; ".join(failures))


def _path_bytes(path):
    return None if path is None else os.fsencode(os.fspath(path))


def initialize(log_path=None, temp_dir=None):
    """Calls KanafixInitialize: the Japanese locale for this process (the C
    library's character types, messages and number formatting; Python's own
    text encodings stay as they were), the log file
    that failures are appended to, and the folder for temporary files (None:
    unchanged, "": the system's). Only the first successful call has an
    effect; repair() makes it, without a log, when nobody did."""
    global _initialized
    with _lock:
        if _load().KanafixInitialize(_path_bytes(log_path), _path_bytes(temp_dir)) != 1:
            raise KanafixError("no Japanese locale (ja_JP.SJIS, ja_JP.UTF-8 or C.UTF-8) can be set")
        _initialized = True


def repair(src, dst=None):
    """Repairs src into dst (None: in place) with DoKanafix. Raises
    KanafixError with the library's message when the repair fails; a failed
    repair never changes src and leaves no dst behind."""
    if src is None:
        raise TypeError("repair() needs an input path")
    with _lock:
        if not _initialized:
            initialize()
        error = ctypes.create_string_buffer(ERROR_TEXT_SIZE)
        result = _lib.DoKanafix(_path_bytes(src), _path_bytes(dst), error, INTERFACE_VERSION.encode())
    if result != 0:
        raise KanafixError(os.fsdecode(error.value), path=os.fspath(src))
