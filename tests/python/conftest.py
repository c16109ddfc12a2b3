"""Shared set-up of the Python module's tests: the module from the source
tree, the library and tool of the build under test (KANAFIX_LIBRARY and
KANAFIX_TOOL, set by ctest), and only the IPA fonts visible."""

import os
import shutil
import sys
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parents[2]
EXAMPLES = SOURCE / "examples"
BAD_FILES = SOURCE / "tests" / "data" / "badfiles"
sys.path.insert(0, str(SOURCE / "python"))
sys.path.insert(0, str(SOURCE / "python" / "examples"))

IPA_FONTS = ["/usr/share/fonts/opentype/ipafont-mincho", "/usr/share/fonts/opentype/ipafont-gothic"]

# Each example and the fonts its repair replaces: object number -> new encoding.
REPLACED = {
    "truetype-ipa.pdf": {1: "90ms-RKSJ-H", 2: "90msp-RKSJ-H", 3: "90ms-RKSJ-H", 4: "90msp-RKSJ-H"},
    "truetype-heisei.pdf": {1: "90ms-RKSJ-H", 2: "90ms-RKSJ-H"},
    "type0-nowidths.pdf": {3: "90ms-RKSJ-H", 6: "90msp-RKSJ-H", 9: "90ms-RKSJ-H", 12: "90msp-RKSJ-H"},
    "shared-fonts.pdf": {1: "90msp-RKSJ-H", 3: "90ms-RKSJ-H"},
    "nested-tree.pdf": {1: "90ms-RKSJ-H", 2: "90ms-RKSJ-H", 3: "90msp-RKSJ-H"},
    "style-suffix.pdf": {1: "90msp-RKSJ-H", 2: "90ms-RKSJ-H", 3: "90msp-RKSJ-H", 4: "90ms-RKSJ-H",
                         5: "90ms-RKSJ-H"},
    # Complete Type 0 fonts (W and a descriptor) are left alone.
    "reportlab-heisei.pdf": {},
}


def _font_config(folder):
    path = folder / "fonts.conf"
    dirs = "".join("<dir>%s</dir>\n" % d for d in IPA_FONTS)
    path.write_text('<?xml version="1.0"?>\n<fontconfig>\n%s<cachedir>%s</cachedir>\n</fontconfig>\n'
                    % (dirs, folder / "fontcache"))
    return path


@pytest.fixture(scope="session", autouse=True)
def ipa_fonts_only(tmp_path_factory):
    """Set before the library is first loaded, and inherited by the tool and
    by Dask's worker processes."""
    for name in ("KANAFIX_LIBRARY", "KANAFIX_TOOL"):
        if not os.environ.get(name):
            pytest.skip(name + " is not set: run through ctest")
    for folder in IPA_FONTS:
        if not os.path.isdir(folder):
            pytest.skip("the IPA fonts (fonts-ipafont) are not installed")
    os.environ["FONTCONFIG_FILE"] = str(_font_config(tmp_path_factory.mktemp("fonts")))


@pytest.fixture
def examples(tmp_path):
    """Copies of the examples in a folder of the test's own."""
    folder = tmp_path / "in"
    folder.mkdir()
    for name in REPLACED:
        shutil.copyfile(EXAMPLES / name, folder / name)
    return folder
