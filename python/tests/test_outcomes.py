"""The outcomes of labels, strict and lenient: the package refuses, warns
and writes what the C interface does (the table of tests/library/faces_test.cpp),
with the same reason, and makes the same bytes as the command line."""

import pickle
import subprocess
import warnings
from dataclasses import dataclass, field
from typing import Any, Dict, Optional

import pytest

import tresslin


@dataclass(frozen=True)
class Outcome:
    written: bool
    reason: str = ""  # a refusal's message holds it, or a warning's
    setting: Optional[str] = None  # the refused setting, when the row says


@dataclass(frozen=True)
class Row:
    what: str
    symbology: Any
    data: Any
    strict: Outcome
    lenient: Outcome
    settings: Dict[str, Any] = field(default_factory=dict)
    format: str = "png"


OK = Outcome(True)

ROWS = [
    Row("a good label", "code128", "Tresslin", OK, OK),
    Row("every format: GIF", "qr", "Faces", OK, OK, format="gif"),
    Row("every format: BMP", "datamatrix", "Faces", OK, OK, format="bmp"),
    Row("every format: SVG", "pdf417", "Faces", OK, OK, format="svg"),
    Row("every format: EPS", "maxicode", "Faces", OK, OK, format="eps"),
    Row("empty data", "code128", "", Outcome(False, "data is empty", "data"), OK),
    Row("full EAN-13 with its check digit", "ean13", "4006381333931", OK, Outcome(False, "invalid length input")),
    Row(
        "full EAN-13 with a wrong check digit",
        "ean13",
        "4006381333932",
        Outcome(False, "has the check digit 2, it should be 1", "data"),
        Outcome(False, "invalid length input"),
    ),
    Row(
        "a number outside the table",
        999,
        "ABC",
        Outcome(False, "is no symbology of the table; it would be drawn as Code 128", "symbology"),
        Outcome(True, "Symbology out of range, using Code 128"),
    ),
    Row("a refused number", 27, "1", Outcome(False, "UPCD1 not supported"), Outcome(False, "UPCD1 not supported")),
    Row(
        "data longer than linear symbols take",
        "code128",
        "A" * 100,
        Outcome(False, "is longer than 99 characters", "data"),
        Outcome(False, "is longer than 99 characters", "data"),
    ),
    Row(
        "data a symbology refuses",
        "code11",
        "ABC",
        Outcome(False, "invalid characters in data", "data"),
        Outcome(False, "invalid characters in data", "data"),
    ),
    Row(
        "a setting the symbology overrides",
        "itf14",
        "1234567890123",
        Outcome(True, "border_width is ignored: ITF-14 is drawn with a border of 8 modules"),
        Outcome(True, "border_width is ignored: ITF-14 is drawn with a border of 8 modules"),
        {"border_width": 3},
    ),
    Row("module width at its limit", "code128", "A", OK, OK, {"module_width": 100}),
    Row(
        "module width beyond it",
        "code128",
        "A",
        Outcome(False, "module_width is out of range (1 to 100)", "module_width"),
        Outcome(False, "module_width is out of range (1 to 100)", "module_width"),
        {"module_width": 101},
    ),
    Row("quiet zone at its limit", "code128", "A", OK, OK, {"quiet_zone": 0}),
    Row(
        "a negative quiet zone",
        "code128",
        "A",
        Outcome(False, "is out of range (-1 to 32767)", "quiet_zone"),
        OK,
        {"quiet_zone": -5},
    ),
    Row(
        "QR Code data beyond version 40",
        "qr",
        "7" * 8000,
        Outcome(False, "too long for QR Code level M (at most 5596 digits)", "data"),
        Outcome(False, "too long for QR Code level M (at most 5596 digits)", "data"),
    ),
]

# The command line's options for the settings of the table.
OPTIONS = {"quiet_zone": "--whitespace", "border_width": "--border", "module_width": "--scale"}


def cases():
    for row in ROWS:
        yield pytest.param(row, False, row.strict, id=f"{row.what}, strict")
        yield pytest.param(row, True, row.lenient, id=f"{row.what}, lenient")


def outcome_of(row: Row, lenient: bool):
    """(picture or None, the refusal or None, the warnings' texts)."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            picture = tresslin.encode(row.symbology, row.data, row.format, lenient=lenient, **row.settings)
        except tresslin.EncodeError as error:
            return None, error, []
    return picture, None, [str(w.message) for w in caught]


@pytest.mark.parametrize("row, lenient, expected", cases())
def test_outcome_and_reason_are_the_c_interfaces(row: Row, lenient: bool, expected: Outcome):
    picture, refusal, warned = outcome_of(row, lenient)
    assert (picture is not None) == expected.written, refusal
    if refusal is not None:
        assert expected.reason in str(refusal)
        assert not str(refusal).startswith("error:")
        if expected.setting is not None:
            assert refusal.setting == expected.setting
            assert refusal.rule
    elif expected.reason:
        assert any(expected.reason in text for text in warned), warned
    else:
        assert warned == []


@pytest.mark.parametrize("row, lenient, expected", cases())
def test_the_command_line_writes_the_same_bytes(row: Row, lenient: bool, expected: Outcome, tresslin_cli, tmp_path):
    output = tmp_path / f"label.{row.format}"
    command = [tresslin_cli, "encode", "-s", str(row.symbology), "-d", row.data, str(output)]
    for name, value in row.settings.items():
        command[2:2] = [OPTIONS[name], str(value)]
    if lenient:
        command.insert(2, "--lenient")
    subprocess.run(command, capture_output=True, check=False)
    picture, _, _ = outcome_of(row, lenient)
    if picture is None:
        assert not output.exists()
    else:
        made = picture.encode("utf-8") if isinstance(picture, str) else picture
        assert output.read_bytes() == made


def test_a_refusal_no_setting_caused_names_none_after_one_that_did():
    with pytest.raises(tresslin.EncodeError) as named:
        tresslin.encode("code128", "A", scale=101)
    assert (named.value.setting, named.value.rule) == ("module_width", "out of range")
    with pytest.raises(tresslin.EncodeError) as unnamed:
        tresslin.encode("qr", "7" * 5000, scale=100)
    assert (str(unnamed.value), unnamed.value.setting, unnamed.value.rule) == ("image size out of range", "", "")
    assert isinstance(unnamed.value, ValueError)


def test_a_refusal_crosses_processes_whole():
    with pytest.raises(tresslin.EncodeError) as refused:
        tresslin.encode("code128", "")
    copy = pickle.loads(pickle.dumps(refused.value))
    assert (str(copy), copy.setting, copy.rule) == ("data is empty", "data", "empty")
