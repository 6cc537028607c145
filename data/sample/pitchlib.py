"""What voice and pitch-check share: reading the lesson tables, the syllable spans file and
measuring pitch with praat (pitch.praat beside this file)."""
import math
import os
import subprocess
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
SPANS_FILE = "syllables.tsv"  # in each clip folder: the voiced span of every syllable


def rows(table):
    """The entries of a lesson table, each a dict by column name."""
    header = None
    for line in open(table, encoding="utf-8").read().split("\n"):
        if not line or line.startswith(("#", "title_", "record0_")):
            continue
        cells = line.split("\t")
        if header is None:
            header = cells
            continue
        yield dict(zip(header, cells))


def tones_of(base):
    """The tone digits of an x_base transcription, one per syllable."""
    return [int(s[-1]) for word in base.split() for s in word.split("-")]


def semitones(hz):
    return 12 * math.log2(hz / 100.0)


VOICING = 0.45  # praat's own voicing threshold: a frame less periodic than this is unvoiced


def measure(paths, voicing=VOICING, floor=60):
    """Per wave file its voiced frames as (seconds, hertz), measured by praat with the voicing
    threshold and the pitch floor (Hz) given."""
    if not paths:
        return {}
    with tempfile.TemporaryDirectory() as work:
        files, out = os.path.join(work, "files.txt"), os.path.join(work, "pitch.txt")
        with open(files, "w") as f:  # praat takes relative names from its script's folder
            f.write("\n".join(os.path.abspath(p) for p in paths) + "\n")
        subprocess.run(["praat", "--run", os.path.join(here, "pitch.praat"), files, out, str(voicing), str(floor)], check=True)
        pitch = {}
        for line in open(out, encoding="utf-8"):
            path, *frames = line.split()
            pitch[path] = [(float(t), float(f)) for t, f in (x.split(":") for x in frames)]
        return {p: pitch[os.path.abspath(p)] for p in paths}


def read_spans(path):
    """clip name -> list of (start, end) seconds, one per syllable."""
    spans = {}
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        clip, times = line.rstrip("\n").split("\t")
        spans[clip] = [tuple(float(x) for x in span.split("-")) for span in times.split()]
    return spans


def write_spans(path, spans):
    with open(path, "w", encoding="utf-8") as f:
        f.write("# clip\tvoiced span of each syllable in seconds (written by voice, read by pitch-check)\n")
        for clip in sorted(spans):
            f.write(clip + "\t" + " ".join(f"{s:.3f}-{e:.3f}" for s, e in spans[clip]) + "\n")
