#!/usr/bin/python3
"""Labels by the million on a Dask cluster: one ZIP archive of pictures for
each partition of a CSV file.

    dask_labels.py CSV OUTDIR [--scheduler ADDRESS] [--workers N]
                   [--blocksize BYTES] [--symbology NAME] [--output-template T]

The CSV has the form `tresslin encode --batch` reads: a line holds data, or
data,output; or a header line names the columns (symbology, data, output,
format, and the options of `tresslin encode` without their dashes: border,
text, fg, scale, ecc, ...), which then apply to that line. --symbology names
the symbology of lines without a symbology column; --output-template names
the outputs of lines without an output (``{n}`` the label's number, ``{data}``
its data made safe for a file name). A name without an extension is a PNG.

The file is read by dask.bag in blocks of about --blocksize bytes (256 KiB:
some 8,000 short labels), cut at line ends; block N becomes
OUTDIR/labels-NNNNN.zip, written under a temporary name and renamed once
whole, so that an archive is whole or absent, as an object-store upload is.
The names and the contents depend only on the file and the block size: a
re-run writes the same archives. Refused lines are printed as CSV:LINE:
reason on standard error and listed in OUTDIR/refused.csv; the exit status is
then 1. Warnings are printed as CSV:LINE: warning: ...

Without --scheduler the job runs on a LocalCluster of --workers processes
(the processors by default). With it, it runs on that scheduler's workers,
which need the tresslin package and must see CSV and OUTDIR at the same
paths (a shared folder); CSV may also be any URL dask.bag reads.

Lines with quoted fields that hold line breaks are refused: blocks are cut
at every line end.
"""

from __future__ import annotations

import argparse
import contextlib
import csv
import io
import os
import sys
import time
import uuid
import zipfile
from dataclasses import dataclass, field
from typing import Any, Callable, Dict, Iterator, List, Optional, Tuple

import dask
import dask.bag
import fsspec
import tresslin

ARCHIVE_NAME = "labels-{:05d}.zip"
DEFAULT_BLOCKSIZE = 256 * 1024
MAX_DATA_IN_NAME = 64
MM_PER_INCH = 25.4
DEFAULT_DPI = 96
ZIP_TIME = (1980, 1, 1, 0, 0, 0)
# Formats already compressed are stored as they are.
STORED_FORMATS = {"png", "gif"}


def whole_number(value: str) -> int:
    try:
        return int(value)
    except ValueError:
        raise ValueError(f"'{value}' is not a whole number") from None


def number_or_keyword(value: str) -> Any:
    """ecc and version take a number or a keyword ("H", "M2")."""
    try:
        return int(value)
    except ValueError:
        return value


# The columns of the batch form: the tresslin encode option each is named
# after, the keyword of tresslin.encode it sets, and how its text is read.
# Flags (no reader) are set by "1", "yes" or "true"; their value is the
# keyword's.
@dataclass(frozen=True)
class Column:
    keyword: str
    read: Optional[Callable[[str], Any]] = None
    flag_value: Any = True


SETTING_COLUMNS: Dict[str, Column] = {
    "whitespace": Column("quiet_zone", whole_number),
    "border": Column("border_width", whole_number),
    "rotate": Column("rotate_angle", whole_number),
    "char-size": Column("char_size", whole_number),
    "height": Column("height", whole_number),
    "scale": Column("scale", whole_number),
    "dpi": Column("dpi", whole_number),
    "mask": Column("mask", whole_number),
    "eci": Column("eci", whole_number),
    "rows": Column("rows", whole_number),
    "columns": Column("columns", whole_number),
    "row-height": Column("row_height", whole_number),
    "mode": Column("mode", whole_number),
    "layers": Column("layers", whole_number),
    "segments": Column("segments", whole_number),
    "ecc": Column("ecc", number_or_keyword),
    "version": Column("version", number_or_keyword),
    "text": Column("text", str),
    "text-align": Column("text_align", str),
    "shape": Column("shape", str),
    "fg": Column("fg", str),
    "bg": Column("bg", str),
    "font": Column("font_name", str),
    "prefix": Column("prefix", str),
    "suffix": Column("suffix", str),
    "primary": Column("primary", str),
    "bind": Column("output_options", None, "bind"),
    "box": Column("output_options", None, "box"),
    "compact": Column("form", None, "compact"),
    "full": Column("form", None, "full"),
    "gs1": Column("gs1"),
    "no-boost": Column("no_boost"),
    "dmre": Column("dmre"),
    "allow-empty": Column("allow_empty"),
    "lenient": Column("lenient"),
    # The package draws EAN and UPC text plainly unless retail_layout is set.
    "plain-text": Column("retail_layout", None, False),
}
# Columns read by the job itself.
LABEL_COLUMNS = {"symbology", "data", "data-hex", "output", "format", "size", "module-mm"}


class Refused(Exception):
    """A line that makes no label: the reason."""


@dataclass(frozen=True)
class Job:
    csv: str
    outdir: str
    columns: Tuple[str, ...]
    header: bool
    symbology: Optional[str]
    template: Optional[str]
    blocksize: int


@dataclass
class ArchiveReport:
    """What a block gave: its archive, the lines refused and the warnings,
    by line, and the names written, with their lines."""

    archive: str
    labels: int = 0
    refused: List[Tuple[int, str]] = field(default_factory=list)
    warnings: List[Tuple[int, str]] = field(default_factory=list)
    names: List[Tuple[str, int]] = field(default_factory=list)


def header_columns(first_record: str) -> Optional[Tuple[str, ...]]:
    """The columns a header line names, when every field names one."""
    fields = next(csv.reader([first_record]), [])
    names = tuple(name.strip().removeprefix("--") for name in fields)
    known = all(name in SETTING_COLUMNS or name in LABEL_COLUMNS for name in names)
    return names if names and known else None


def safe_for_file_name(data: str) -> str:
    kept = "".join(c if c.isascii() and (c.isalnum() or c in "-_") else "_" for c in data[:MAX_DATA_IN_NAME])
    return kept or "_"


def fields_of(line: str) -> List[str]:
    if line.count('"') % 2:
        raise Refused("a quoted field is not closed on its line (fields cannot hold line breaks here)")
    return next(csv.reader([line]))


def label_settings(named: Dict[str, str]) -> Dict[str, Any]:
    """The keywords of tresslin.encode that a line's columns set."""
    settings: Dict[str, Any] = {}
    for name, value in named.items():
        column = SETTING_COLUMNS.get(name)
        if column is None or value == "":
            continue
        try:
            if column.read is not None:
                settings[column.keyword] = column.read(value)
            elif value in ("1", "yes", "true"):
                settings[column.keyword] = column.flag_value
        except ValueError as error:
            raise Refused(f"{name}: {error}") from None
    if named.get("size"):
        settings.update(size_of(named["size"]))
    if named.get("module-mm"):
        settings["scale"] = scale_of(named["module-mm"], settings.get("dpi", DEFAULT_DPI))
    return settings


def size_of(value: str) -> Dict[str, int]:
    """size RxC: Data Matrix rows and columns."""
    rows, _, columns = value.lower().partition("x")
    try:
        return {"rows": int(rows), "columns": int(columns)}
    except ValueError:
        raise Refused(f"size: '{value}' is not ROWSxCOLUMNS") from None


def scale_of(value: str, dpi: int) -> int:
    """module-mm: the whole number of dots per module nearest to it, at least one."""
    try:
        mm = float(value)
    except ValueError:
        raise Refused(f"module-mm: '{value}' is not a width in millimetres") from None
    if not mm > 0:
        raise Refused(f"module-mm: '{value}' is not a width in millimetres above 0")
    return max(1, round(mm * dpi / MM_PER_INCH))


def output_of(named: Dict[str, str], data: str, number: int, job: Job) -> Tuple[str, str]:
    """The name of a label in its archive, and its format."""
    name = named.get("output", "")
    if not name:
        if job.template is None:
            raise Refused("no output name: give an output column or --output-template")
        name = job.template.replace("{n}", str(number)).replace("{data}", safe_for_file_name(data))
    if os.path.isabs(name) or ".." in name.split("/"):
        raise Refused(f"{name}: an output is a name inside the archive, without '..'")
    extension = os.path.splitext(name)[1]
    if not extension:
        name, extension = name + ".png", ".png"
    try:
        return name, tresslin.format_name(named.get("format") or extension)
    except tresslin.EncodeError:
        raise Refused(
            f"{name}: the extension {extension} names no picture format; use .png, .gif, .bmp, .svg or .eps, "
            "or give a format column"
        ) from None


def make_label(line: str, number: int, job: Job, notes: List[str]) -> Tuple[str, str, Any]:
    """One line's archive name, format and picture; Refused says why not."""
    fields = fields_of(line)
    if len(fields) > len(job.columns):
        raise Refused(
            f"{len(fields)} fields, {len(job.columns)} columns; a line holds data or data,output, "
            "or a header line names the columns"
        )
    named = dict(zip(job.columns, fields))
    symbology = named.get("symbology") or job.symbology
    if not symbology:
        raise Refused("no symbology: give a symbology column or --symbology")
    data: Any = named.get("data", "")
    if named.get("data-hex"):
        try:
            data = bytes.fromhex(named["data-hex"])
        except ValueError:
            raise Refused(f"data-hex: '{named['data-hex']}' is not hex bytes") from None
    name, format = output_of(named, named.get("data", ""), number, job)
    try:
        picture = tresslin.encode(symbology, data, format, on_warning=lambda w: notes.append(str(w)),
                                  **label_settings(named))
    except (tresslin.EncodeError, TypeError) as error:
        raise Refused(str(error)) from None
    return name, format, picture


def count_records(lines: List[str]) -> Tuple[int, int]:
    """The lines of a block and its records (the lines not blank)."""
    return len(lines), sum(1 for line in lines if line.strip("\r\n"))


def labelled_lines(lines: List[str], job: Job, first_line: int, first_record: int) -> Iterator[Tuple[int, int, str]]:
    """The lines of a block that hold labels: the line's number, the
    label's number (as {n} counts them) and the line's text."""
    record = first_record
    for offset, line in enumerate(lines):
        text = line.rstrip("\r\n")
        if not text:
            continue
        record += 1
        if job.header and record == 1:
            continue
        yield first_line + offset + 1, record - 1 if job.header else record, text


def write_archive(lines: List[str], job: Job, index: int, first_line: int, first_record: int) -> ArchiveReport:
    """Makes the labels of one block into its archive, which is whole or
    absent."""
    report = ArchiveReport(ARCHIVE_NAME.format(index))
    written: Dict[str, int] = {}
    with whole_or_absent(os.path.join(job.outdir, report.archive)) as partial:
        with zipfile.ZipFile(partial, "w") as archive:
            for line_number, number, text in labelled_lines(lines, job, first_line, first_record):
                notes: List[str] = []
                try:
                    name, format, picture = make_label(text, number, job, notes)
                    if name in written:
                        raise Refused(f"{name} was already written by line {written[name]}")
                except Refused as refusal:
                    report.refused.append((line_number, str(refusal)))
                    continue
                add_picture(archive, name, format, picture)
                written[name] = line_number
                report.warnings.extend((line_number, note) for note in notes)
    report.labels = len(written)
    report.names = list(written.items())
    return report


@contextlib.contextmanager
def whole_or_absent(path: str) -> Iterator[str]:
    """A temporary name beside path, renamed to it once written: readers
    find the file whole or not at all."""
    folder, name = os.path.split(path)
    partial = os.path.join(folder, f".{name}.{uuid.uuid4().hex}.part")
    try:
        yield partial
        os.replace(partial, path)
    finally:
        if os.path.exists(partial):
            os.remove(partial)


def add_picture(archive: zipfile.ZipFile, name: str, format: str, picture: Any) -> None:
    entry = zipfile.ZipInfo(name, date_time=ZIP_TIME)
    entry.compress_type = zipfile.ZIP_STORED if format in STORED_FORMATS else zipfile.ZIP_DEFLATED
    entry.external_attr = 0o644 << 16
    archive.writestr(entry, picture.encode("utf-8") if isinstance(picture, str) else picture)


def read_job(arguments: argparse.Namespace) -> Job:
    with fsspec.open(arguments.csv, "rt", encoding="utf-8", errors="surrogateescape", newline="") as file:
        first_record = next((line.rstrip("\r\n") for line in file if line.rstrip("\r\n")), "")
    columns = header_columns(first_record)
    return Job(
        csv=arguments.csv,
        outdir=os.path.abspath(arguments.outdir),
        columns=columns or ("data", "output"),
        header=columns is not None,
        symbology=arguments.symbology,
        template=arguments.output_template,
        blocksize=arguments.blocksize,
    )


def run_job(job: Job) -> List[ArchiveReport]:
    """Counts the lines of every block, then writes every block's archive,
    each knowing the number of its first line."""
    blocks = dask.bag.read_text(
        job.csv, blocksize=job.blocksize, linedelimiter="\n", errors="surrogateescape"
    ).to_delayed()
    counts = dask.compute(*[dask.delayed(count_records)(block) for block in blocks])
    archives = []
    first_line = first_record = 0
    for index, (block, (lines, records)) in enumerate(zip(blocks, counts)):
        archives.append(dask.delayed(write_archive)(block, job, index, first_line, first_record))
        first_line += lines
        first_record += records
    return list(dask.compute(*archives))


def drop_names_written_earlier(job: Job, reports: List[ArchiveReport]) -> List[Tuple[int, str]]:
    """Refuses the lines whose output an archive of an earlier block holds
    too, taking their pictures out of their archives: each name is in one
    archive once, from its first line."""
    first: Dict[str, int] = {}
    refused = []
    for report in reports:
        dropped = set()
        for name, line in report.names:
            if name in first:
                refused.append((line, f"{name} was already written by line {first[name]}"))
                dropped.add(name)
            else:
                first[name] = line
        if dropped:
            rewrite_without(os.path.join(job.outdir, report.archive), dropped)
            report.labels -= len(dropped)
    return refused


def rewrite_without(path: str, names: set) -> None:
    with whole_or_absent(path) as partial:
        with zipfile.ZipFile(path) as old, zipfile.ZipFile(partial, "w") as new:
            for entry in old.infolist():
                if entry.filename not in names:
                    new.writestr(entry, old.read(entry))


def report_outcome(job: Job, reports: List[ArchiveReport], seconds: float) -> int:
    refused = sorted([r for report in reports for r in report.refused] + drop_names_written_earlier(job, reports))
    for line, text in sorted(w for report in reports for w in report.warnings):
        print(f"{job.csv}:{line}: warning: {text}", file=sys.stderr)
    for line, reason in refused:
        print(f"{job.csv}:{line}: {reason}", file=sys.stderr)
    write_refused(job, refused)
    labels = sum(report.labels for report in reports)
    print(
        f"dask_labels: {labels} labels written in {len(reports)} archives in {seconds:.2f} s, {len(refused)} refused",
        file=sys.stderr,
    )
    return 1 if refused else 0


def write_refused(job: Job, refused: List[Tuple[int, str]]) -> None:
    text = io.StringIO()
    table = csv.writer(text, lineterminator="\n")
    table.writerow(["file", "line", "reason"])
    table.writerows((job.csv, line, reason) for line, reason in refused)
    with whole_or_absent(os.path.join(job.outdir, "refused.csv")) as partial:
        with open(partial, "w", encoding="utf-8", errors="surrogateescape") as file:
            file.write(text.getvalue())


def size_in_bytes(text: str) -> int:
    units = {"kib": 1024, "mib": 1024**2, "kb": 1000, "mb": 1000**2, "b": 1}
    lowered = text.strip().lower()
    for unit, factor in units.items():
        if lowered.endswith(unit):
            return int(float(lowered[: -len(unit)]) * factor)
    return int(lowered)


def parse_arguments(argv: List[str]) -> argparse.Namespace:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("csv", metavar="CSV")
    parser.add_argument("outdir", metavar="OUTDIR")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="a Dask scheduler; default: a LocalCluster")
    parser.add_argument("--workers", type=int, default=os.cpu_count(), help="LocalCluster worker processes")
    parser.add_argument("--blocksize", type=size_in_bytes, default=DEFAULT_BLOCKSIZE, help="bytes of CSV per archive")
    parser.add_argument("--symbology", metavar="NAME", help="for lines without a symbology column")
    parser.add_argument("--output-template", metavar="T", help="for lines without an output: {n}, {data}")
    return parser.parse_args(argv)


def main(argv: List[str]) -> int:
    from distributed import Client, LocalCluster

    arguments = parse_arguments(argv)
    os.makedirs(arguments.outdir, exist_ok=True)
    job = read_job(arguments)
    if arguments.scheduler:
        client = Client(arguments.scheduler)
    else:
        cluster = LocalCluster(n_workers=arguments.workers, threads_per_worker=1, dashboard_address=None)
        client = Client(cluster)
    with client:
        start = time.perf_counter()
        reports = run_job(job)
        return report_outcome(job, reports, time.perf_counter() - start)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
