"""What the package's tests share: the outside programs that read our
pictures (zbarimg, and the tresslin command, which goes through the C
interface), found on the PATH or, for the command, in $TRESSLIN_CLI."""

import os
import shutil
import subprocess
from pathlib import Path
from typing import List

import pytest

REPOSITORY = Path(__file__).resolve().parents[2]


def program(name: str, environment_variable: str = "") -> str:
    path = os.environ.get(environment_variable) if environment_variable else None
    path = path or shutil.which(name)
    if path is None:
        pytest.skip(f"{name} is not installed")
    return path


@pytest.fixture(scope="session")
def zbarimg() -> str:
    return program("zbarimg")


@pytest.fixture(scope="session")
def tresslin_cli() -> str:
    return program("tresslin", "TRESSLIN_CLI")


def decoded(zbarimg: str, *paths: Path) -> List[str]:
    """The texts zbarimg reads in the pictures, one a symbol."""
    command = [zbarimg, "--quiet", "--raw", "--nodbus", *map(str, paths)]
    result = subprocess.run(command, capture_output=True, check=False)
    return result.stdout.decode("utf-8", "replace").splitlines()
