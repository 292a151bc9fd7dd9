"""Barcode pictures from Python, made by the installed Tresslin library.

    import tresslin
    png = tresslin.encode("code128", "Tresslin-128", scale=3, text="bottom")
    tresslin.save("label.svg", "qr", "https://example.com", ecc="Q")
    rows = tresslin.modules("datamatrix", "Tresslin")["rows"]

A symbology is named as ``tresslin.symbologies()`` lists it (any case, with
or without "-"), or given by number. Data given as ``str`` is UTF-8 text;
``bytes`` are taken as they are (2D symbols carry any byte). The settings are
the fields of the C interface's ``tresslin_options`` by name (``quiet_zone``,
``border_width``, ``module_width``, ``bar_height``, ``ecc``, ...), with the
aliases ``scale``, ``height``, ``dpi``, ``fg`` and ``bg`` and a few keywords
(``text="bottom"``, ``ecc="H"``, ``bg="transparent"``); see ``encode``.

Calls are strict: a label that would be wrong or unreadable raises
``EncodeError`` naming the setting and the rule. ``lenient=True`` asks for
the component's own behaviour, where some refusals become substitutions
(``SubstitutionWarning``). Settings a symbology ignores give a
``SettingWarning``. The interpreter lock is released while a label is made,
so threads make labels at the same time.
"""

from __future__ import annotations

import io
import os
import warnings
from typing import TYPE_CHECKING, Any, BinaryIO, Callable, Dict, List, Optional, TextIO, Tuple, Union

from . import _native
from ._errors import EncodeError, SettingWarning, SubstitutionWarning, TresslinWarning
from ._settings import data_of, fields_of, give_text_a_band, refusal, symbology_of

if TYPE_CHECKING:
    from PIL.Image import Image as PillowImage

__all__ = [
    "EncodeError",
    "SettingWarning",
    "SubstitutionWarning",
    "TresslinWarning",
    "__version__",
    "encode",
    "format_name",
    "image",
    "modules",
    "save",
    "symbologies",
]

__version__: str = _native.version()

Symbology = Union[str, int]
Data = Union[str, bytes, bytearray, memoryview]
WarningHandler = Callable[[TresslinWarning], Any]

_EXTENSIONS = {"." + name: name for name in _native.FORMATS}


def encode(
    symbology: Symbology,
    data: Data,
    format: str = "png",
    *,
    on_warning: Optional[WarningHandler] = None,
    **settings: Any,
) -> Union[bytes, str]:
    """The picture of a barcode: the bytes of a PNG, GIF, BMP or EPS file,
    or the text of an SVG document.

    symbology: a name ("code128", "qr", "gs1-128", ...) or a number.
    data: ``str`` (UTF-8 text) or ``bytes`` (raw, for 2D symbols).
    format: "png", "gif", "bmp", "svg" or "eps".
    on_warning: called with each warning instead of ``warnings.warn``.

    Settings, by the C field names (see tresslin.h for every one):
    quiet_zone, border_width, output_options ("bind", "box" or a number),
    rotate_angle, char_size, text_align, font_name, prefix, suffix,
    fore_color and back_color (``"RRGGBB"``, ``"#RRGGBB"`` or ``(r, g, b)``),
    bar_height, module_width, resolution, transparent_back, retail_layout,
    gs1, ecc ("L", "M", "Q", "H" for QR Code, or a number), version (a
    number, "M1"-"M4" for Micro QR), mask, eci, no_boost, rows, columns,
    shape ("square", "rectangle", "any"), dmre, row_height, mode, primary,
    layers, form ("compact", "full"), segments, allow_empty, lenient.

    Aliases: scale (module_width), height (bar_height), dpi (resolution),
    fg (fore_color), bg (back_color; "transparent" sets transparent_back).
    text="top", "bottom" or "center" draws the human-readable text there,
    14 pixels high unless char_size is given, as the command line's --text;
    text_align="left", "center" or "right" places it across the picture.

    Raises EncodeError for a refused label, TypeError for a keyword that
    names no setting or a value of the wrong type.
    """
    name = format_name(format)
    picture, message = _made(_native.encode(*_request(symbology, data, settings, name)))
    _warn(message, on_warning, 3)
    return picture.decode("utf-8") if name == "svg" else picture


def save(
    target: Union[str, os.PathLike, BinaryIO, TextIO],
    symbology: Symbology,
    data: Data,
    format: Optional[str] = None,
    *,
    on_warning: Optional[WarningHandler] = None,
    **settings: Any,
) -> None:
    """Writes the picture of a barcode to a file, named by a path or open.

    The format is ``format`` when given, else the extension of the path (or
    of the file object's name): .png, .gif, .bmp, .svg or .eps, in any case;
    a name without an extension gets a PNG. The label is made before the
    file is opened, so a refused label leaves the file untouched. Text files
    take SVG only. The other arguments are those of ``encode``.
    """
    name = format_name(format if format is not None else _format_of_name(target))
    picture, message = _made(_native.encode(*_request(symbology, data, settings, name)))
    _warn(message, on_warning, 3)
    if hasattr(target, "write"):
        _write_to_file(target, picture, name)
    else:
        with open(os.fspath(target), "wb") as file:
            file.write(picture)


def image(
    symbology: Symbology, data: Data, *, on_warning: Optional[WarningHandler] = None, **settings: Any
) -> "PillowImage":
    """The barcode as a Pillow image (the PNG ``encode`` makes, decoded).
    Needs Pillow (Debian: python3-pil)."""
    try:
        from PIL import Image
    except ImportError as error:
        raise ImportError("tresslin.image needs Pillow (Debian: python3-pil; pip: Pillow)") from error
    picture, message = _made(_native.encode(*_request(symbology, data, settings, "png")))
    _warn(message, on_warning, 3)
    made = Image.open(io.BytesIO(picture))
    made.load()
    return made


def modules(
    symbology: Symbology, data: Data, *, on_warning: Optional[WarningHandler] = None, **settings: Any
) -> Dict[str, Any]:
    """The symbol as rows of modules, without a picture: a dict with
    ``rows`` (strings of "1" dark and "0" light, all ``width`` long),
    ``row_heights`` (each row's height as drawn, in modules), ``text`` (the
    human-readable text), ``shape`` ("bars", "squares" or "hexagons") and
    ``symbology`` (the number encoded). Arguments as for ``encode``."""
    made, message = _made(_native.modules(*_request(symbology, data, settings)))
    _warn(message, on_warning, 3)
    return made


def symbologies() -> List[Dict[str, Any]]:
    """Every symbology the library draws, in order of number: dicts with
    ``number``, ``name``, ``title``, ``aliases`` (other names it answers to)
    and ``rule`` (the data it takes, in one line)."""
    return _native.symbologies()


def format_name(format: str) -> str:
    """The format a name or extension stands for: "PNG", ".png" and "png"
    are "png". EncodeError (setting "format") for one the library does not
    write."""
    name = format.lower().lstrip(".") if isinstance(format, str) else format
    if name not in _native.FORMATS:
        raise refusal("format", "unknown format", f"{format!r} is none of " + ", ".join(_native.FORMATS))
    return name


def _format_of_name(target: Any) -> str:
    name = getattr(target, "name", None) if hasattr(target, "write") else os.fspath(target)
    if isinstance(name, bytes):
        name = os.fsdecode(name)
    extension = os.path.splitext(name)[1].lower() if isinstance(name, str) else ""
    if not extension:
        return "png"
    if extension not in _EXTENSIONS:
        raise refusal(
            "format", "unknown format", f"of {name!r}: {extension} names none of the formats; give format="
        )
    return _EXTENSIONS[extension]


def _write_to_file(file: Any, picture: bytes, name: str) -> None:
    if not isinstance(file, io.TextIOBase):
        file.write(picture)
    elif name == "svg":
        file.write(picture.decode("utf-8"))
    else:
        raise TypeError(f"a {name.upper()} picture is bytes: open the file in binary mode ('wb')")


def _request(symbology: Symbology, data: Data, settings: Dict[str, Any], format: Optional[str] = None) -> tuple:
    """The arguments of a native call: the symbology's number, the data's
    bytes, whether they are raw, the picture format's number (when a
    picture is made) and the C fields of the settings."""
    number, gs1_name = symbology_of(symbology)
    if gs1_name:
        settings.setdefault("gs1", True)
    payload, raw = data_of(data)
    fields, text_placed = fields_of(settings) if settings else (settings, False)
    if text_placed:
        give_text_a_band(fields, number, payload, raw)
    if format is None:
        return number, payload, raw, fields
    return number, payload, raw, _native.FORMATS[format], fields


def _made(result: Tuple[int, Any, str, str, str]) -> Tuple[Any, str]:
    """What a native call made and its message; EncodeError when refused."""
    code, made, message, setting, rule = result
    if code != 0:
        raise EncodeError(message.removeprefix("error: "), setting, rule)
    return made, message


def _warn(message: str, on_warning: Optional[WarningHandler], stacklevel: int) -> None:
    """Each "warning: ..." line of a message, to on_warning or as a Python
    warning pointing at the caller stacklevel - 1 frames up."""
    for line in message.splitlines():
        text = line.removeprefix("warning: ")
        warning = _warning_class(text)(text)
        if on_warning is not None:
            on_warning(warning)
        else:
            warnings.warn(warning, stacklevel=stacklevel)


def _warning_class(text: str) -> type:
    """A warning that names a setting first is about that setting; the
    others tell of a substitution."""
    first_word = text.split(" ", 1)[0].rstrip(":")
    return SettingWarning if first_word in _native.FIELDS else SubstitutionWarning
