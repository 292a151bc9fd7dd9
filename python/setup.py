"""Builds the native part of the tresslin package against an installed
Tresslin library, found by pkg-config: under $TRESSLIN_PREFIX when it is
set (the prefix given to `cmake --install`), else where pkg-config looks.
The module records the library's folder as its run path, so that it loads
without LD_LIBRARY_PATH."""

import os
import subprocess
from pathlib import Path

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup


def pkg_config_path() -> str:
    """PKG_CONFIG_PATH with the prefix's pkgconfig folders first."""
    searched = os.environ.get("PKG_CONFIG_PATH", "")
    prefix = os.environ.get("TRESSLIN_PREFIX")
    if not prefix:
        return searched
    folders = sorted(str(pc.parent) for pc in Path(prefix).glob("lib*/**/tresslin.pc"))
    if not folders:
        raise SystemExit(f"tresslin: no tresslin.pc under TRESSLIN_PREFIX={prefix}: install the library there first "
                         "(cmake --install BUILD --prefix PREFIX)")
    return os.pathsep.join(folders + ([searched] if searched else []))


def pkg_config(*arguments: str) -> str:
    environment = dict(os.environ, PKG_CONFIG_PATH=pkg_config_path())
    try:
        return subprocess.run(["pkg-config", *arguments, "tresslin"], env=environment, check=True,
                              capture_output=True, text=True).stdout.strip()
    except FileNotFoundError:
        raise SystemExit("tresslin: pkg-config is needed to find the library (Debian: pkg-config)") from None
    except subprocess.CalledProcessError as error:
        raise SystemExit("tresslin: the library is not found: install it (cmake --install BUILD --prefix PREFIX) "
                         "and set TRESSLIN_PREFIX=PREFIX or PKG_CONFIG_PATH\n" + error.stderr) from None


class build_ext_always(build_ext):
    """Builds the module anew each time: one made against another prefix
    would keep that prefix's run path."""

    def finalize_options(self) -> None:
        super().finalize_options()
        self.force = True


library_dir = pkg_config("--variable=libdir")
native = Pybind11Extension(
    "tresslin._native",
    ["src/tresslin/_native.cpp"],
    include_dirs=[flag[2:] for flag in pkg_config("--cflags-only-I").split()],
    library_dirs=[library_dir],
    libraries=["tresslin"],
    runtime_library_dirs=[os.path.realpath(library_dir)],
    cxx_std=17,
)

setup(version=pkg_config("--modversion"), ext_modules=[native], cmdclass={"build_ext": build_ext_always})
