#!/usr/bin/env python3
"""A mutation campaign over every kind of data file Vocarro reads.

Each run copies the sample lessons (with their dictionary index and a settings file) into a
fresh folder, damages one file (bit flips, a cut, garbage, a giant line, a FIFO, a link to
/dev/zero, a sparse file of gigabytes to a terabyte, a folder in its place, a damaged clip
header or sound index line) and runs one script that uses every file kind: learning and
quizzing a lesson with its sound and pictures, the numbers and time trainers, the dictionary
in its three modes with a rebuild, a change of language, and the exit that saves the
settings. Runs that touch sound or pictures go through the real Qt widgets (offscreen) and
the SDL sound output (disk driver); the others through the headless backend.

It counts, and fails on any of them: crashes (a signal), hangs (over 20 s, or more than
three minutes of sound, which the disk driver writes at once but a real device plays in real
time), sanitizer
reports, and writes to files other than the settings, the nine index files and temporary
wave files, in the data folder or anywhere else the program could write (its working
folder, home, runtime and data homes). A memory limit (the address space, or the sanitizers'
RSS limit) turns a blow-up into a crash. Fatal file errors are allowed and counted: they end
the program with its message, as they should.

Usage: campaign.py --vocarro PATH --samples DIR [--seconds N | --runs N] [--seed N] [--start N]
                   [--jobs N] [--sanitizer] [--findings DIR]
"""

import argparse
import concurrent.futures
import hashlib
import os
import random
import re
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

HANG_SECONDS = 20
# The sound device (SDL's disk driver, one millisecond per buffer of 2048 frames, about 46 times
# as fast as a real device; without any pause it would write silence as fast as the disk
# takes it, since the output keeps the device running between clips) takes 16-bit mono samples at
# 44,100 Hz. It fills the time between clips with silence; more than three minutes of samples
# that are not silent from one run means a clip that would have held the program for that
# long on a real device.
MAX_VOICED_SECONDS = 180


def voiced_seconds(path):
    if not os.path.exists(path):
        return 0
    samples = silent = 0
    with open(path, "rb") as f:
        while chunk := f.read(16 << 20):
            samples += len(chunk) // 2
            silent += chunk.count(b"\x00\x00")
    return (samples - silent) // 44100
MEMORY_BYTES = 2 << 30
INDEX_FILES = ["TH", "D", "D-PH", "F", "F-PH", "GB", "GB-PH", "NL", "NL-PH"]
# What the program may write: settings, index files, temporary wave files, and the progress
# file with the names a damaged one is set aside as and an old-form one is kept as.
ALLOWED = re.compile(r"^(VOCA212\.CFG|(TH|D|D-PH|F|F-PH|GB|GB-PH|NL|NL-PH)\.DIC|TEMP[0-9]+\.WAV|"
                     r"PROGRESS\.(TXT|BAD(\.[0-9]+)?|V1(\.[0-9]+)?))$")
SANITIZER = re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:|SUMMARY: .*Sanitizer")


def script(lesson):
    return "\n".join([
        "click 101", f"select 501 {lesson}", "click 201", "click 203", "click 205", "click 207", "click 2",
        "click 102", f"select 501 {lesson}", "click 303", "click 305", "click 314", "click 311", "click 2",
        "click 103", "paste 401 1234567", "click 414", "paste 401 90", "click 414", "click 2",
        "click 104", "click 612", "click 613", "click 2",
        "click 105", "type 804 a", "type 804 b", "click 821", "click 802", "type 804 k", "click 803",
        'type 804 "\\xA1"', "click 821", "click 822", "type 804 m", "click 2",
        "click 113", "click 101", f"select 501 {lesson}", "click 2", "click 2",
    ]) + "\n"


def clip_spans(index_bytes):
    spans, offset = [], 0
    for line in index_bytes.split(b"\n"):
        try:
            length = int(line.strip() or b"0")
        except ValueError:
            length = 0
        spans.append((offset, length))
        offset += max(length, 0)
    return spans


# Mutations: each takes (rng, path, folder) and damages the file at path.

def bit_flips(rng, path, folder):
    data = bytearray(open(path, "rb").read())
    for _ in range(rng.randint(1, 16)):
        if data:
            data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
    open(path, "wb").write(data)


def cut(rng, path, folder):
    data = open(path, "rb").read()
    open(path, "wb").write(data[:rng.randint(0, max(len(data) - 1, 0))])


def garbage(rng, path, folder):
    open(path, "wb").write(bytes(rng.randrange(256) for _ in range(rng.choice([1, 7, 500, 1088, 40000]))))


def giant_line(rng, path, folder):
    data = open(path, "rb").read()
    at = rng.randint(0, len(data))
    filler = bytes([rng.choice(b"0123456789 \rAZaz\xa1")]) * rng.choice([70000, 3 << 20])
    open(path, "wb").write(data[:at] + filler + data[at:])


def fifo(rng, path, folder):
    os.unlink(path)
    os.mkfifo(path)


def zeros(rng, path, folder):
    os.unlink(path)
    os.symlink(rng.choice(["/dev/zero", "/dev/urandom", "/dev/null"]), path)


def sparse(rng, path, folder):
    size = rng.choice([1 << 30, (4 << 30) + 7, 1 << 40])
    try:
        os.truncate(path, size)
    except OSError:
        os.truncate(path, 4 << 30)


def folder_in_place(rng, path, folder):
    os.unlink(path)
    os.mkdir(path)


def empty(rng, path, folder):
    open(path, "wb").close()


def clip_header(rng, path, folder):
    """One field of one clip's wave header set to a value no spoken word has."""
    index = open(path[:-4] + ".INX", "rb").read() if os.path.exists(path[:-4] + ".INX") else b""
    spans = clip_spans(index)
    data = bytearray(open(path, "rb").read())
    if not spans:
        return bit_flips(rng, path, folder)
    # A clip the script plays: words 1 to 7 of a lesson, or the number and time words.
    offset, length = rng.choice(spans[:40] if path.endswith("000.SND") else spans[1:8] or spans)
    fmt = data.find(b"fmt ", offset, offset + length)
    if fmt < 0:
        return bit_flips(rng, path, folder)
    field, size, values = rng.choice([
        (10, 2, [0, 3, 8, 255, 65535]),                                   # channels
        (12, 4, [0, 1, 2, 3999, 96001, 1 << 24, 0xFFFFFFFF]),             # sample rate
        (16, 4, [0, 1, 0xFFFFFFFF]),                                      # bytes per second
        (20, 2, [0, 3, 65535]),                                           # block align
        (22, 2, [0, 1, 7, 24, 64, 65535]),                                # bits per sample
        (-8, 4, [0, 0x7FFFFFFF, 0xFFFFFFFF]),                             # fmt chunk size
    ])
    at = fmt + 8 + field if field >= 0 else fmt + 4
    data[at:at + size] = rng.choice(values).to_bytes(size, "little")
    open(path, "wb").write(data)


def index_line(rng, path, folder):
    """One line of a sound index set to a length no clip has."""
    lines = open(path, "rb").read().split(b"\n")
    k = rng.randrange(min(len(lines), 12))
    lines[k] = rng.choice([b"1500000000", b"-5", b"99999999999", b"2147483647", b"8388609", b"4294967295"]) + b"\r"
    open(path, "wb").write(b"\n".join(lines))
    archive = path[:-4] + ".SND"
    if rng.random() < 0.5 and os.path.exists(archive):
        os.truncate(archive, 1500000000 + os.path.getsize(archive))


GENERAL = [bit_flips, cut, garbage, fifo, zeros, sparse, folder_in_place, empty]
TEXT = GENERAL + [giant_line]
MUTATIONS = {
    "settings": TEXT, "lesson": GENERAL, "sound index": TEXT + [index_line] * 3, "sound archive": GENERAL + [clip_header] * 4,
    "picture": GENERAL, "dictionary index": TEXT, "progress": TEXT,
}


def target(rng, lesson):
    kind = rng.choice(list(MUTATIONS))
    stem = rng.choice([f"{lesson:03d}", "000"])
    name = {
        "settings": "VOCA212.CFG", "lesson": f"{rng.choice([lesson, 1, 0]):03d}.DAT", "sound index": f"{stem}.INX",
        "sound archive": f"{stem}.SND", "picture": rng.choice(["RICHTIG.BMP", "FALSCH.BMP", "LEER.BMP"]),
        "dictionary index": rng.choice(INDEX_FILES) + ".DIC", "progress": "PROGRESS.TXT",
    }[kind]
    return kind, name


def snapshot(folder):
    """Name -> (kind, size, digest) of everything in folder, without following or reading
    anything that is no regular file."""
    seen = {}
    for name in os.listdir(folder):
        st = os.lstat(os.path.join(folder, name))
        if stat.S_ISREG(st.st_mode) and st.st_size < (64 << 20):
            digest = hashlib.sha256(open(os.path.join(folder, name), "rb").read()).hexdigest()
        else:
            digest = f"{stat.S_IFMT(st.st_mode)}:{st.st_size}"
        seen[name] = digest
    return seen


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_BYTES, MEMORY_BYTES))


class Campaign:
    def __init__(self, args):
        self.args = args
        self.lock = threading.Lock()
        self.counts = {"runs": 0, "crashes": 0, "hangs": 0, "sanitizer reports": 0, "stray writes": 0,
                       "fatal file errors": 0}
        self.findings = []
        self.base = tempfile.mkdtemp(prefix="vocarro-campaign-")
        self.template = os.path.join(self.base, "template")
        os.mkdir(self.template)
        for name in os.listdir(args.samples):
            if re.match(r"^([0-9]{3}\.(DAT|INX|SND)|[A-Z]+\.BMP)$", name):
                shutil.copy(os.path.join(args.samples, name), self.template)
        open(os.path.join(self.template, "VOCA212.CFG"), "wb").write(
            b"n\r\nD\r\ngeordnet\r\nThaiLautschrift\r\n" + b"\r\n" * 6)
        # The index as a build makes it, so that damaged index files are read, not rebuilt, and
        # a progress file from one answered question, so that there is one to damage.
        status, out, _ = self.run_program(
            self.template, "click 105\nclick 2\nclick 102\nselect 501 1\nclick 303\nclick 2\nclick 2\n", qt=False,
            work=self.base)
        if status != 0 or not all(os.path.exists(os.path.join(self.template, f)) for f in ["TH.DIC", "PROGRESS.TXT"]):
            sys.exit(f"campaign: the sample folder does not work unchanged (status {status}):\n{out}")

    def environment(self, work):
        env = dict(os.environ)
        for var in ["HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "TMPDIR"]:
            env[var] = os.path.join(work, var.lower())
            os.makedirs(env[var], exist_ok=True)
        os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
        env.update(QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=os.path.join(work, "sound.raw"),
                   SDL_DISKAUDIODELAY="1")
        if self.args.sanitizer:
            env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1:hard_rss_limit_mb=%d" % (MEMORY_BYTES >> 20)
            env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
        return env

    def run_program(self, folder, actions, qt, work):
        script_file = os.path.join(work, "actions.script")
        open(script_file, "w").write(actions)
        cwd = os.path.join(work, "cwd")
        os.makedirs(cwd, exist_ok=True)
        backend = ["--platform", "offscreen"] if qt else ["--headless"]
        command = [self.args.vocarro, *backend, "--screen", "640x480", "--seed", "7", "--data", folder,
                   "--script", script_file]
        process = subprocess.Popen(command, cwd=cwd, env=self.environment(work), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, start_new_session=True,
                                   preexec_fn=None if self.args.sanitizer else limit_memory)
        try:
            out, err = process.communicate(timeout=HANG_SECONDS)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            out, err = process.communicate()
            return "hang", out.decode(errors="replace"), err.decode(errors="replace")
        return process.returncode, out.decode(errors="replace"), err.decode(errors="replace")

    def one(self, number):
        rng = random.Random(self.args.seed * 1000003 + number)
        lesson = rng.randint(1, 6)
        kind, name = target(rng, lesson)
        mutation = rng.choice(MUTATIONS[kind])
        work = tempfile.mkdtemp(dir=self.base)
        folder = os.path.join(work, "data")
        shutil.copytree(self.template, folder)
        path = os.path.join(folder, name)
        mutation(rng, path, folder)
        before = snapshot(folder)
        qt = kind in ("sound index", "sound archive", "picture") or rng.random() < 0.1
        status, out, err = self.run_program(folder, script(lesson), qt, work)
        problems = []
        sound = voiced_seconds(os.path.join(work, "sound.raw"))
        if status == "hang" or sound > MAX_VOICED_SECONDS:
            problems.append("hangs")
        elif status < 0 or status >= 128:
            problems.append("crashes")
        if SANITIZER.search(err):
            problems.append("sanitizer reports")
        after = snapshot(folder)
        stray = sorted(n for n in set(before) | set(after)
                       if before.get(n) != after.get(n) and not ALLOWED.match(n))
        outside = [os.path.join(d, n) for d in ["cwd", "home", "xdg_runtime_dir", "xdg_data_home"]
                   for n in os.listdir(os.path.join(work, d))]
        if stray or (status != "hang" and outside):
            problems.append("stray writes")
        with self.lock:
            self.counts["runs"] += 1
            fatal = re.search(r"^alert 3 .*", out, re.M)
            if fatal:
                self.counts["fatal file errors"] += 1
                if self.args.verbose:
                    print(f"run {number}: {mutation.__name__} of {name}: {fatal.group(0)}")
            for p in problems:
                self.counts[p] += 1
            if problems:
                what = f"run {number}: {', '.join(problems)}: {mutation.__name__} of {name} (lesson {lesson}, " \
                       f"{'qt' if qt else 'headless'}, status {status})"
                if stray or outside:
                    what += f"; changed: {stray + outside}"
                if sound > MAX_VOICED_SECONDS:
                    what += f"; {sound} s of sound"
                self.findings.append(what + "\n" + "\n".join(out.splitlines()[-5:] + err.splitlines()[-20:]))
                if self.args.findings:
                    keep = os.path.join(self.args.findings, f"campaign-{self.args.seed}-{number}")
                    shutil.rmtree(keep, ignore_errors=True)
                    os.makedirs(keep)
                    open(os.path.join(keep, "what"), "w").write(what + "\n")
                    open(os.path.join(keep, "actions.script"), "w").write(script(lesson))
        # FIFOs and giant files are removed by name; nothing is read.
        shutil.rmtree(work, ignore_errors=True)

    def run(self):
        deadline = time.monotonic() + self.args.seconds if self.args.seconds else None
        with concurrent.futures.ThreadPoolExecutor(self.args.jobs) as pool:
            number, running = self.args.start, set()
            while True:
                if (self.args.runs and number >= self.args.start + self.args.runs) or (deadline and time.monotonic() >= deadline):
                    break
                while len(running) >= self.args.jobs * 2:
                    done, running = concurrent.futures.wait(running, return_when=concurrent.futures.FIRST_COMPLETED)
                    for d in done:
                        d.result()
                running.add(pool.submit(self.one, number))
                number += 1
            for d in concurrent.futures.as_completed(running):
                d.result()
        shutil.rmtree(self.base, ignore_errors=True)
        for f in self.findings:
            print(f)
        print("campaign: " + ", ".join(f"{v} {k}" for k, v in self.counts.items()))
        bad = sum(self.counts[k] for k in ["crashes", "hangs", "sanitizer reports", "stray writes"])
        return 1 if bad or not self.counts["runs"] else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vocarro", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--seconds", type=float, default=0)
    parser.add_argument("--runs", type=int, default=0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--start", type=int, default=0, help="the number of the first run: --start N --runs 1 "
                        "repeats run N of a campaign with the same seed")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--sanitizer", action="store_true", help="the program is built with the sanitizers")
    parser.add_argument("--findings", help="a folder to keep what each finding was")
    parser.add_argument("--verbose", action="store_true", help="name every fatal file error")
    args = parser.parse_args()
    if not args.seconds and not args.runs:
        args.runs = 100
    args.vocarro = os.path.abspath(args.vocarro)
    sys.exit(Campaign(args).run())


if __name__ == "__main__":
    main()
