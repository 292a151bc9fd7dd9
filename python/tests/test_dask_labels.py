"""examples/dask_labels.py on a LocalCluster of two worker processes over
10,000 labels: every label in one archive once, some read back by zbarimg,
the refused lines named on standard error and in refused.csv, and the same
archives on a re-run."""

import csv
import os
import subprocess
import sys
import zipfile

import pytest

from conftest import REPOSITORY, decoded

pytest.importorskip("dask.bag")
pytest.importorskip("distributed")

LABELS = 10_000
# Line numbers (the header is line 1) of lines refused, and why: two
# outputs already written, in the same block and in an earlier one.
REFUSED = {
    2: "invalid characters in data",
    5003: "labels/05001.png was already written by line 5002",
    9001: "labels/00100.png was already written by line 101",
    7504: "is empty",
    LABELS + 2: "a quoted field is not closed",
    LABELS + 3: "the extension .jpg names no picture format",
}


def write_csv(path):
    with open(path, "w", encoding="utf-8", newline="") as file:
        file.write("symbology,data,output,text\n")
        for line in range(2, LABELS + 2):
            n = line - 1
            if line == 2:
                file.write("code11,ABC,refused.png,\n")
            elif line == 5003:
                file.write(f"code128,TRS-{n:05d},labels/05001.png,\n")
            elif line == 9001:
                file.write(f"code128,TRS-{n:05d},labels/00100.png,\n")
            elif line == 7504:
                file.write("code128,,empty.png,\n")
            elif line % 1000 == 0:
                file.write(f'qr,"Label {n}, with a comma",qr/{n}.svg,bottom\n')
            else:
                file.write(f"code128,TRS-{n:05d},labels/{n:05d}.png,{'bottom' if n % 7 == 0 else ''}\n")
        file.write('code128,"not closed,x.png,\n')
        file.write("code128,X,photo.jpg,\n")


def run_example(csv_path, outdir):
    return subprocess.run(
        [sys.executable, str(REPOSITORY / "examples" / "dask_labels.py"), str(csv_path), str(outdir),
         "--workers", "2", "--blocksize", "48KiB"],
        capture_output=True, text=True, timeout=300, check=False,
    )


def archives_in(outdir):
    return sorted(name for name in os.listdir(outdir) if name.endswith(".zip"))


def test_ten_thousand_labels_on_two_workers(tmp_path, zbarimg):
    csv_path = tmp_path / "labels.csv"
    write_csv(csv_path)
    outdir = tmp_path / "out"
    first = run_example(csv_path, outdir)
    assert first.returncode == 1, first.stderr

    names = []
    for archive in archives_in(outdir):
        with zipfile.ZipFile(outdir / archive) as opened:
            assert opened.testzip() is None
            names.extend(opened.namelist())
    made = LABELS - 4
    assert len(names) == len(set(names)) == made
    assert len(archives_in(outdir)) > 2
    assert not [name for name in os.listdir(outdir) if name.endswith(".part")]

    with zipfile.ZipFile(outdir / archives_in(outdir)[-1]) as opened:
        sample = [name for name in opened.namelist() if name.endswith(".png")][-3:]
        opened.extractall(tmp_path / "sample", members=sample)
    assert decoded(zbarimg, *(tmp_path / "sample" / name for name in sample)) == [
        "TRS-" + os.path.basename(name)[:-4] for name in sample
    ]

    with open(outdir / "refused.csv", encoding="utf-8", newline="") as file:
        listed = {int(row["line"]): row["reason"] for row in csv.DictReader(file)}
    assert sorted(listed) == sorted(REFUSED)
    for line, reason in REFUSED.items():
        assert reason in listed[line]
        assert f"{csv_path}:{line}: " in first.stderr
    assert f"{made} labels written in" in first.stderr

    contents = {name: (outdir / name).read_bytes() for name in archives_in(outdir)}
    again = run_example(csv_path, outdir)
    assert again.returncode == 1, again.stderr
    assert {name: (outdir / name).read_bytes() for name in archives_in(outdir)} == contents
