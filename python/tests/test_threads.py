"""Eight threads making labels at once, the interpreter lock released while
each is made: every picture, refusal and warning is the one the label
gives alone, the refused setting included (the C interface keeps it per
thread)."""

import threading
import time
import warnings

import tresslin

LABELS = [
    ("code128", "Tresslin-128", {"text": "bottom"}),
    ("qr", "Tresslin " * 20, {"ecc": "H", "scale": 3}),
    ("datamatrix", "Tresslin", {"format": "gif"}),
    ("pdf417", "Tresslin", {"format": "svg"}),
    ("code128", "A", {"scale": 101}),
    ("code11", "ABC", {}),
    ("ean13", "4006381333932", {}),
    ("itf14", "1234567890123", {"border_width": 3, "format": "bmp"}),
]
THREADS = 8
ROUNDS = 25


def outcome(symbology, data, settings):
    """The picture and warnings of a label, or its refusal."""
    notes = []
    settings = dict(settings)
    format = settings.pop("format", "png")
    try:
        picture = tresslin.encode(symbology, data, format, on_warning=lambda w: notes.append(str(w)), **settings)
    except tresslin.EncodeError as error:
        return ("refused", str(error), error.setting, error.rule)
    return ("made", picture, tuple(notes))


def test_eight_threads_give_what_each_label_gives_alone():
    alone = [outcome(*label) for label in LABELS]
    start = threading.Barrier(THREADS)
    found = [[] for _ in range(THREADS)]

    def make(thread):
        start.wait()
        for round in range(ROUNDS):
            # Each thread goes through the labels from its own place, so
            # that different labels run at the same time.
            for k in range(len(LABELS)):
                index = (k + thread + round) % len(LABELS)
                found[thread].append((index, outcome(*LABELS[index])))

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        threads = [threading.Thread(target=make, args=(t,)) for t in range(THREADS)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    assert all(len(results) == ROUNDS * len(LABELS) for results in found)
    for results in found:
        for index, result in results:
            assert result == alone[index], LABELS[index]


def test_python_runs_on_while_a_label_is_made():
    """A slow label on another thread: the longest pause of this thread's
    loop stays far below the label's time, as it would not if the label
    held the interpreter lock."""

    def slow_label():
        tresslin.encode("qr", "7" * 3000, scale=40)

    started = time.perf_counter()
    slow_label()
    alone = time.perf_counter() - started
    maker = threading.Thread(target=lambda: [slow_label() for _ in range(3)])
    longest_pause = 0.0
    last = time.perf_counter()
    maker.start()
    while maker.is_alive():
        now = time.perf_counter()
        longest_pause = max(longest_pause, now - last)
        last = now
    maker.join()
    assert longest_pause < alone / 2, (longest_pause, alone)
