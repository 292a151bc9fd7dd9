"""How the package reads its arguments: names and numbers of symbologies,
text and bytes, settings by field, alias and keyword; what it refuses and
how; its warnings; modules() and symbologies()."""

import importlib.metadata
import warnings

import pytest

import tresslin

# Pairs of calls that must make the same picture: (symbology, data, settings) twice.
SAME_PICTURES = [
    ("scale", ("code128", "A", {"scale": 3}), ("code128", "A", {"module_width": 3})),
    ("height", ("code128", "A", {"height": 20}), ("code128", "A", {"bar_height": 20})),
    ("dpi", ("code128", "A", {"dpi": 300}), ("code128", "A", {"resolution": 300})),
    ("fg as hex", ("code128", "A", {"fg": "FF8000"}), ("code128", "A", {"fore_color": (255, 128, 0)})),
    ("bg with #", ("code128", "A", {"bg": "#00ff00"}), ("code128", "A", {"back_color": [0, 255, 0]})),
    ("bg transparent", ("code128", "A", {"bg": "transparent"}), ("code128", "A", {"transparent_back": True})),
    ("ecc letter", ("qr", "A", {"ecc": "H"}), ("qr", "A", {"ecc": 3})),
    ("ecc in lower case", ("qr", "A", {"ecc": "q"}), ("qr", "A", {"ecc": 2})),
    ("Micro QR version", ("microqr", "1", {"version": "M2"}), ("microqr", "1", {"version": 2})),
    ("shape", ("datamatrix", "A", {"shape": "rectangle"}), ("datamatrix", "A", {"shape": 1})),
    ("box", ("code128", "A", {"output_options": "box", "border_width": 2}),
     ("code128", "A", {"output_options": 4, "border_width": 2})),
    ("Aztec form", ("aztec", "A", {"form": "full"}), ("aztec", "A", {"form": 2})),
    ("symbology by number", (20, "A", {}), ("code128", "A", {})),
    ("symbology by alias in any case", ("Code-128", "A", {}), ("code128", "A", {})),
    ("symbology number as text", ("20", "A", {}), ("code128", "A", {})),
    ("text below the bars", ("code128", "A", {"text": "bottom"}),
     ("code128", "A", {"char_size": 14, "text_align": 0x8 | 0x1, "border_width": 9})),
    ("text above, at the left", ("code128", "A", {"text": "top", "text_align": "left"}),
     ("code128", "A", {"char_size": 14, "text_align": 0x0, "border_width": 9})),
    ("text with its own size", ("code128", "A", {"text": "bottom", "char_size": 20}),
     ("code128", "A", {"char_size": 20, "text_align": 0x9, "border_width": 12})),
    ("text over the bars needs no border", ("code128", "A", {"text": "center"}),
     ("code128", "A", {"char_size": 14, "text_align": 0x4 | 0x1})),
    ("2D symbols make room for text", ("qr", "A", {"text": "bottom"}),
     ("qr", "A", {"char_size": 14, "text_align": 0x9})),
    ("a GS1 name sets gs1", ("gs1-128", "(01)09501101530003", {}), ("ean128", "(01)09501101530003", {"gs1": True})),
    ("ASCII text as bytes", ("qr", "Tresslin", {}), ("qr", b"Tresslin", {})),
]


@pytest.mark.parametrize("first, second", [pytest.param(a, b, id=what) for what, a, b in SAME_PICTURES])
def test_settings_given_two_ways_make_the_same_picture(first, second):
    assert tresslin.encode(first[0], first[1], **first[2]) == tresslin.encode(second[0], second[1], **second[2])


# Values refused before the C interface sees them, each naming the C field.
REFUSED_VALUES = [
    ("a number beyond 32 bits", {"quiet_zone": 2**40}, "quiet_zone", "out of range"),
    ("a colour by name", {"fg": "red"}, "fore_color", "not a colour"),
    ("a colour part beyond 255", {"bg": (256, 0, 0)}, "back_color", "not a colour"),
    ("an unknown ecc letter", {"ecc": "X"}, "ecc", "no such choice"),
    ("an unknown text place", {"text": "middle"}, "text_align", "no such choice"),
    ("text placed twice", {"text": "top", "text_align": 9}, "text_align", "conflict"),
    ("a zero in a text setting", {"prefix": "A\0B"}, "prefix", "holds zero"),
    ("a text setting that is no UTF-8", {"suffix": "\ud800"}, "suffix", "not UTF-8"),
]


@pytest.mark.parametrize(
    "settings, setting, rule", [pytest.param(s, f, r, id=what) for what, s, f, r in REFUSED_VALUES]
)
def test_refused_values_name_their_setting(settings, setting, rule):
    with pytest.raises(tresslin.EncodeError) as refused:
        tresslin.encode("code128", "A", **settings)
    assert (refused.value.setting, refused.value.rule) == (setting, rule)
    assert str(refused.value).split(" ")[0] in settings


@pytest.mark.parametrize(
    "symbology, data, setting, rule",
    [
        pytest.param("no-such-code", "A", "symbology", "unknown name", id="an unknown symbology name"),
        pytest.param(2**40, "A", "symbology", "out of range", id="a symbology number beyond 32 bits"),
        pytest.param("code128", "\ud800", "data", "not UTF-8", id="text that is no UTF-8"),
        pytest.param("code128", "A\0B", "data", "refused by the symbology", id="a zero in text data"),
    ],
)
def test_refused_symbologies_and_data_name_them(symbology, data, setting, rule):
    with pytest.raises(tresslin.EncodeError) as refused:
        tresslin.encode(symbology, data)
    assert (refused.value.setting, refused.value.rule) == (setting, rule)


def test_bytes_carry_any_byte_into_2d_symbols():
    data = bytes(range(256))
    assert tresslin.modules("qr", data)["shape"] == "squares"
    assert tresslin.modules("datamatrix", bytearray(data))["rows"]


def test_an_unknown_format_is_refused():
    with pytest.raises(tresslin.EncodeError) as refused:
        tresslin.encode("code128", "A", "jpg")
    assert refused.value.setting == "format"
    assert tresslin.encode("code128", "A", ".PNG") == tresslin.encode("code128", "A")


@pytest.mark.parametrize(
    "call, named",
    [
        pytest.param(lambda: tresslin.encode("code128", "A", colour="red", foo=1), ["colour", "foo"], id="unknown"),
        pytest.param(lambda: tresslin.encode("code128", "A", scale=2, module_width=2), ["scale", "module_width"],
                     id="an alias and its field"),
        pytest.param(lambda: tresslin.encode("code128", None), ["data"], id="data None"),
        pytest.param(lambda: tresslin.encode("code128", 12345), ["data"], id="data a number"),
        pytest.param(lambda: tresslin.encode(20.0, "A"), ["symbology"], id="symbology a float"),
        pytest.param(lambda: tresslin.encode(True, "A"), ["symbology"], id="symbology a bool"),
        pytest.param(lambda: tresslin.encode("code128", "A", quiet_zone="3"), ["quiet_zone"], id="number as text"),
        pytest.param(lambda: tresslin.encode("code128", "A", quiet_zone=1.5), ["quiet_zone"], id="number a float"),
        pytest.param(lambda: tresslin.encode("code128", "A", gs1="yes"), ["gs1"], id="flag as text"),
        pytest.param(lambda: tresslin.encode("code128", "A", prefix=3), ["prefix"], id="text a number"),
        pytest.param(lambda: tresslin.encode("code128", "A", fg=0xFF0000), ["fg"], id="colour a number"),
        pytest.param(lambda: tresslin.modules("code128", "A", format="png"), ["format"], id="format to modules"),
    ],
)
def test_wrong_keywords_and_types_are_type_errors_naming_them(call, named):
    with pytest.raises(TypeError) as wrong:
        call()
    for name in named:
        assert name in str(wrong.value)


def test_warnings_are_classed_and_point_at_the_caller():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        tresslin.encode(999, "A", lenient=True)
        tresslin.encode("code128", "A", ecc="H")
    assert [w.category for w in caught] == [tresslin.SubstitutionWarning, tresslin.SettingWarning]
    assert str(caught[1].message) == "ecc is ignored: Code 128 does not take it"
    assert {w.filename for w in caught} == {__file__}
    assert all(issubclass(w.category, tresslin.TresslinWarning) for w in caught)


def test_on_warning_takes_the_warnings_instead():
    received = []
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        tresslin.save(
            "/dev/null", "itf14", "1234567890123", border_width=3, quiet_zone=3, on_warning=received.append
        )
    assert [type(w) for w in received] == [tresslin.SettingWarning, tresslin.SettingWarning]
    assert {str(w).split(" ")[0] for w in received} == {"border_width", "quiet_zone"}


def test_modules_gives_the_rows_of_the_symbol():
    bars = tresslin.modules("ean13", "400638133393")
    assert set(bars) >= {"rows", "row_heights", "text", "shape", "symbology"}
    assert (bars["shape"], bars["symbology"], bars["text"]) == ("bars", 13, "4006381333931")
    assert len(bars["rows"]) == len(bars["row_heights"]) == 1
    assert len(bars["rows"][0]) == 95 and set(bars["rows"][0]) == {"0", "1"}
    square = tresslin.modules("qr", "Tresslin")
    assert len(square["rows"]) == len(square["rows"][0]) == 21
    assert tresslin.modules("maxicode", "Tresslin")["shape"] == "hexagons"
    with pytest.raises(tresslin.EncodeError):
        tresslin.modules("code11", "ABC")


def test_symbologies_list_every_name_the_lookup_takes():
    table = tresslin.symbologies()
    numbers = [row["number"] for row in table]
    assert numbers == sorted(set(numbers)) and 20 in numbers
    code128 = next(row for row in table if row["name"] == "code128")
    assert code128["title"] == "Code 128" and "code-128" in code128["aliases"] and code128["rule"]
    for row in table:
        for name in [row["name"], *row["aliases"]]:
            number, _ = tresslin._settings.symbology_of(name)
            assert number == row["number"], name


def test_the_version_is_the_library_s_and_the_package_s():
    assert tresslin.__version__ == importlib.metadata.version("tresslin")
    assert tresslin.__version__.count(".") >= 2
