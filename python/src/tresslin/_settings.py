"""Reading a call's arguments into what the C interface takes: the
symbology's number, the data's bytes, and the keywords as C field names
with their values (aliases, keyword values and colours resolved)."""

from __future__ import annotations

import functools
import operator
from typing import Any, Callable, Dict, Tuple

from . import _native
from ._errors import EncodeError

INT32_MIN = -(2**31)
INT32_MAX = 2**31 - 1

# Other names a caller may use for a field.
ALIASES = {
    "scale": "module_width",
    "height": "bar_height",
    "dpi": "resolution",
    "fg": "fore_color",
    "bg": "back_color",
}

# Text placement and alignment as the command line names them; their sum is
# the text_align field.
TEXT_PLACES = {"top": 0x0, "bottom": 0x8, "center": 0x4}
TEXT_ALIGNMENTS = {"left": 0x0, "center": 0x1, "right": 0x2}
DEFAULT_CHAR_SIZE = 14

# Number fields that also take a keyword, in any case.
KEYWORD_VALUES = {
    "ecc": {"l": 0, "m": 1, "q": 2, "h": 3},
    "version": {"m1": 1, "m2": 2, "m3": 3, "m4": 4},
    "shape": {"square": 0, "rectangle": 1, "any": 2},
    "form": {"any": 0, "compact": 1, "full": 2},
    "output_options": {"none": 0, "bind": 2, "box": 4},
}


def refusal(field: str, rule: str, message: str, keyword: str = "") -> EncodeError:
    """A refused value: the message names the keyword as typed, the error's
    setting the field it stands for."""
    return EncodeError(f"{keyword or field} {message}", field, rule)


def utf8(field: str, text: str, keyword: str = "") -> bytes:
    try:
        return text.encode("utf-8")
    except UnicodeEncodeError as error:
        raise refusal(field, "not UTF-8", f"is not UTF-8 text: {error.reason} at {error.start}", keyword) from None


def symbology_of(symbology: Any) -> Tuple[int, bool]:
    """The number of a symbology given by name or number, and whether its
    name asks for GS1 data ("gs1-128")."""
    if isinstance(symbology, str):
        return symbology_named(symbology)
    if isinstance(symbology, bool):
        raise TypeError("symbology must be a name or a number, not a bool")
    try:
        number = operator.index(symbology)
    except TypeError:
        raise TypeError(f"symbology must be a name or a number, not {type(symbology).__name__}") from None
    return int32("symbology", number), False


@functools.lru_cache(maxsize=256)
def symbology_named(name: str) -> Tuple[int, bool]:
    found = _native.symbology_by_name(name) if "\0" not in name else None
    if found is not None:
        return found
    try:
        return int32("symbology", int(name)), False
    except ValueError:
        raise refusal(
            "symbology", "unknown name", f"'{name}' is no symbology's name or number; tresslin.symbologies() lists them"
        ) from None


def data_of(data: Any) -> Tuple[bytes, bool]:
    """The data's bytes, and whether they are raw bytes rather than text."""
    if isinstance(data, str):
        return utf8("data", data), False
    if isinstance(data, (bytes, bytearray, memoryview)):
        return bytes(data), True
    raise TypeError(f"data must be str (text) or bytes, not {type(data).__name__}")


def int32(field: str, value: int, keyword: str = "") -> int:
    if not INT32_MIN <= value <= INT32_MAX:
        raise refusal(field, "out of range", f"is out of range ({value} does not fit in 32 bits)", keyword)
    return value


def number_of(field: str, keyword: str, value: Any) -> int:
    choices = KEYWORD_VALUES.get(field)
    if isinstance(value, str) and choices is not None:
        return choice_of(field, keyword, value, choices)
    if isinstance(value, bool) or not hasattr(value, "__index__"):
        accepted = " or one of " + ", ".join(choices) if choices else ""
        raise TypeError(f"{keyword} must be a whole number{accepted}, not {value!r}")
    return int32(field, operator.index(value), keyword)


def choice_of(field: str, keyword: str, value: Any, choices: Dict[str, int]) -> int:
    number = choices.get(value.lower()) if isinstance(value, str) else None
    if number is None:
        raise refusal(field, "no such choice", f"{value!r} is none of " + ", ".join(choices), keyword)
    return number


def flag_of(field: str, keyword: str, value: Any) -> bool:
    if not isinstance(value, (bool, int)):
        raise TypeError(f"{keyword} must be True or False, not {value!r}")
    return bool(value)


def color_of(field: str, keyword: str, value: Any) -> int:
    """A colour as "RRGGBB", "#RRGGBB" or (r, g, b), as the field's 0x00BBGGRR."""
    if isinstance(value, str):
        digits = value[1:] if value.startswith("#") else value
        if len(digits) != 6 or any(c not in "0123456789abcdefABCDEF" for c in digits):
            raise refusal(field, "not a colour", f"'{value}' is no colour: give RRGGBB in hex, or (r, g, b)", keyword)
        red, green, blue = (int(digits[i : i + 2], 16) for i in (0, 2, 4))
    elif isinstance(value, (tuple, list)) and len(value) == 3 and all(isinstance(c, int) for c in value):
        red, green, blue = value
        if not all(0 <= c <= 255 for c in value):
            raise refusal(field, "not a colour", f"{tuple(value)} is no colour: each part is 0 to 255", keyword)
    else:
        raise TypeError(f"{keyword} must be 'RRGGBB' or an (r, g, b) tuple, not {value!r}")
    return red | green << 8 | blue << 16


def text_of(field: str, keyword: str, value: Any) -> str:
    if not isinstance(value, str):
        raise TypeError(f"{keyword} must be str, not {type(value).__name__}")
    if "\0" in value:
        raise refusal(field, "holds zero", "holds a zero character", keyword)
    utf8(field, value, keyword)
    return value


READERS: Dict[str, Callable[[str, str, Any], Any]] = {
    "number": number_of,
    "flag": flag_of,
    "color": color_of,
    "text": text_of,
}


def fields_of(keywords: Dict[str, Any]) -> Tuple[Dict[str, Any], bool]:
    """The C fields and values of a call's keywords, and whether text was
    placed by a keyword; TypeError names the keywords no field has."""
    fields: Dict[str, Any] = {}
    given_as: Dict[str, str] = {}
    place = alignment = None
    unknown = []
    for keyword, value in keywords.items():
        if keyword == "text":
            place = choice_of("text_align", keyword, value, TEXT_PLACES)
            continue
        if keyword == "text_align" and isinstance(value, str):
            alignment = choice_of("text_align", keyword, value, TEXT_ALIGNMENTS)
            continue
        if keyword == "bg" and value == "transparent":
            keyword, value = "transparent_back", True
        field = ALIASES.get(keyword, keyword)
        kind = _native.FIELDS.get(field)
        if kind is None:
            unknown.append(keyword)
            continue
        if field in fields:
            raise TypeError(f"give {given_as[field]} or {keyword}, not both")
        fields[field] = READERS[kind](field, keyword, value)
        given_as[field] = keyword
    if unknown:
        raise TypeError("no such setting: " + ", ".join(unknown) + " (the settings are the fields of tresslin_options)")
    placed = place is not None or alignment is not None
    if placed:
        place_text(fields, place, alignment)
    return fields, placed


def place_text(fields: Dict[str, Any], place: Any, alignment: Any) -> None:
    """text and a text_align keyword, as the command line reads them: text
    14 pixels high unless char_size says otherwise, below the bars and
    centred unless placed."""
    if "text_align" in fields:
        raise refusal("text_align", "conflict", "is given as a number and by text=; give one of them")
    fields.setdefault("char_size", DEFAULT_CHAR_SIZE)
    if fields["char_size"] > 0:
        bottom, center = TEXT_PLACES["bottom"], TEXT_ALIGNMENTS["center"]
        fields["text_align"] = (bottom if place is None else place) | (center if alignment is None else alignment)


# Symbology numbers, by whether their symbols make room for text themselves.
OWN_TEXT_BAND: Dict[int, bool] = {}


def give_text_a_band(fields: Dict[str, Any], number: int, data: bytes, raw: bool) -> None:
    """The border the command line gives text placed above or below bars
    that have no band of their own for it (no bar_height, no retail
    layout): the text is drawn in the border, and without one not at all."""
    if "border_width" in fields or "bar_height" in fields or fields.get("retail_layout"):
        return
    char_size = fields["char_size"]
    if char_size <= 0 or fields["text_align"] & TEXT_PLACES["center"]:
        return
    if not draws_own_text_band(number, data, raw, fields):
        fields["border_width"] = (char_size + 3) // 2 + 1


def draws_own_text_band(number: int, data: bytes, raw: bool, fields: Dict[str, Any]) -> bool:
    """Whether a symbology lays out rows of its own (stacked and 2D
    symbols), which make room for the text: found from its first symbol,
    and remembered. A label refused here is refused again when made."""
    known = OWN_TEXT_BAND.get(number)
    if known is not None:
        return known
    plain = {field: value for field, value in fields.items() if field not in ("char_size", "text_align")}
    code, symbol, _, _, _ = _native.modules(number, data, raw, plain)
    if code != 0:
        return True
    OWN_TEXT_BAND[number] = symbol["shape"] != "bars" or len(symbol["rows"]) > 1
    return OWN_TEXT_BAND[number]
