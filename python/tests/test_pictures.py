"""The pictures: every format read by an outside reader (Pillow, SVG as
XML), save() to paths and file objects, image() as a Pillow image, and a few
symbols read back by zbarimg."""

import io
import shutil
import xml.etree.ElementTree as ElementTree

import pytest

import tresslin
from conftest import decoded

Image = pytest.importorskip("PIL.Image")

SIGNATURES = {"png": b"\x89PNG\r\n\x1a\n", "gif": b"GIF89a", "bmp": b"BM", "eps": b"%!PS-Adobe"}


@pytest.mark.parametrize("format", ["png", "gif", "bmp", "eps"])
def test_every_raster_and_eps_picture_opens_in_pillow(format):
    if format == "eps" and shutil.which("gs") is None:
        pytest.skip("Pillow reads EPS through Ghostscript, which is not installed")
    picture = tresslin.encode("code128", "Tresslin", format, scale=3)
    assert picture.startswith(SIGNATURES[format])
    opened = Image.open(io.BytesIO(picture))
    opened.load()
    png = Image.open(io.BytesIO(tresslin.encode("code128", "Tresslin", scale=3)))
    if format == "eps":
        assert opened.size[0] > 0
    else:
        assert opened.size == png.size
        assert list(opened.convert("L").getdata()) == list(png.convert("L").getdata())


def test_svg_is_an_xml_document_of_the_picture_s_size():
    document = tresslin.encode("qr", "Tresslin", "svg", scale=4, dpi=144)
    assert isinstance(document, str)
    root = ElementTree.fromstring(document)
    assert root.tag == "{http://www.w3.org/2000/svg}svg"
    width, height = Image.open(io.BytesIO(tresslin.encode("qr", "Tresslin", scale=4))).size
    assert root.get("viewBox") == f"0 0 {width} {height}"
    assert (root.get("width"), root.get("height")) == (f"{width // 2}pt", f"{height // 2}pt")


def test_image_is_the_png_decoded():
    made = tresslin.image("datamatrix", "Tresslin", scale=3, fg=(0, 0, 128))
    png = Image.open(io.BytesIO(tresslin.encode("datamatrix", "Tresslin", scale=3, fg=(0, 0, 128))))
    assert made.size == png.size and made.tobytes() == png.tobytes()
    assert (0, 0, 128) in {color for _, color in made.convert("RGB").getcolors()}


@pytest.mark.parametrize(
    "name, format",
    [("label.png", "png"), ("label.GIF", "gif"), ("label.bmp", "bmp"), ("label.svg", "svg"),
     ("label.Eps", "eps"), ("label", "png")],
)
def test_save_chooses_the_format_by_extension(tmp_path, name, format):
    path = tmp_path / name
    tresslin.save(path, "code128", "A")
    expected = tresslin.encode("code128", "A", format)
    assert path.read_bytes() == (expected.encode() if isinstance(expected, str) else expected)
    tresslin.save(str(path), "code128", "A", format="bmp")
    assert path.read_bytes().startswith(b"BM")


def test_save_writes_into_open_files():
    binary = io.BytesIO()
    tresslin.save(binary, "code128", "A", format="gif")
    assert binary.getvalue() == tresslin.encode("code128", "A", "gif")
    unnamed = io.BytesIO()
    tresslin.save(unnamed, "code128", "A")
    assert unnamed.getvalue().startswith(SIGNATURES["png"])
    text = io.StringIO()
    tresslin.save(text, "qr", "A", format="svg")
    assert text.getvalue() == tresslin.encode("qr", "A", "svg")
    with pytest.raises(TypeError, match="binary mode"):
        tresslin.save(io.StringIO(), "qr", "A", format="png")


def test_save_takes_the_format_from_an_open_file_s_name(tmp_path):
    with open(tmp_path / "label.svg", "w", encoding="utf-8") as file:
        tresslin.save(file, "qr", "A")
    assert (tmp_path / "label.svg").read_text(encoding="utf-8").startswith("<?xml")


def test_a_refused_label_or_format_leaves_the_file_as_it_was(tmp_path):
    kept = tmp_path / "kept.png"
    kept.write_bytes(b"before")
    with pytest.raises(tresslin.EncodeError):
        tresslin.save(kept, "code11", "ABC")
    assert kept.read_bytes() == b"before"
    with pytest.raises(tresslin.EncodeError) as refused:
        tresslin.save(tmp_path / "label.jpg", "code128", "A")
    assert refused.value.setting == "format"
    assert not (tmp_path / "label.jpg").exists()


READ_BACK = [
    ("code128", "Tresslin-128", {}),
    ("code39", "TRESSLIN", {}),
    ("ean13", "400638133393", {}),
    ("qr", "Grüße aus Tresslin", {"scale": 4}),
    ("qr", "Tresslin", {"ecc": "H", "fg": "000080", "text": "bottom"}),
]


@pytest.mark.parametrize("symbology, data, settings", READ_BACK, ids=[row[0] + " " + row[1] for row in READ_BACK])
def test_zbarimg_reads_the_data_back(zbarimg, tmp_path, symbology, data, settings):
    path = tmp_path / "label.png"
    tresslin.save(path, symbology, data, **settings)
    expected = tresslin.modules(symbology, data, **settings)["text"] if symbology == "ean13" else data
    assert decoded(zbarimg, path) == [expected]
