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
the program with its message, as they should. A run that ends normally must have recorded
every first answer the script gave in the progress file (counted against runs on undamaged
folders); one that did not has lost answers.

With --lesson-tool, a share of the runs damages a word list instead, of every kind the lesson
tool reads (KVTML 2, Anki's notes in plain text, CSV, the tool's own table), written as their
programs write them, with sounds beside it: the damage above, or what hostile lists hold (deep
nesting, thousands of columns or rows, CR-only line ends, malformed UTF-8, a sound that is
/dev/zero, a FIFO, a sparse giant, or reached by climbing out of the folder). The list is
imported (or built) into the sample folder, as a new lesson or over one. Besides crashes,
hangs and sanitizer reports, such a run fails on a wrong write: any change to the folder but
the lesson's three files (and the old ones kept as .BAK, the dictionary index removed), a
change at all when the import refused, a temporary left anywhere, or a written lesson that
the tool's check or Vocarro's learn and quiz windows cannot take.

Usage: campaign.py --vocarro PATH --samples DIR [--lesson-tool PATH] [--seconds N | --runs N]
                   [--seed N] [--start N] [--jobs N] [--sanitizer] [--findings DIR]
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
# The share of the runs that import a damaged word list, when the lesson tool is given.
LIST_SHARE = 0.3
INDEX_FILES = ["TH", "D", "D-PH", "F", "F-PH", "GB", "GB-PH", "NL", "NL-PH"]
# What the program may write: settings, index files, temporary wave files, and the progress
# file with the names a damaged one is set aside as and an old-form one is kept as.
ALLOWED = re.compile(r"^(VOCA212\.CFG|(TH|D|D-PH|F|F-PH|GB|GB-PH|NL|NL-PH)\.DIC|TEMP[0-9]+\.WAV|"
                     r"PROGRESS\.(TXT|BAD(\.[0-9]+)?|V1(\.[0-9]+)?))$")
# A step of the script that could not be done, as the program's trace says it.
SCRIPT_ERROR = re.compile(r"^error [0-9]+ ", re.M)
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


# Word lists, each kind as the program that writes it does: a KVTML 2 file as KDE's vocabulary
# trainers save it, Anki's notes exported in plain text with their file headers, a CSV table as
# a spreadsheet saves it (CR LF, quoted fields), and the lesson tool's own table. Each names a
# wave file beside it per entry; the last entry's is 16-bit stereo, which goes through sox.
WORDS = [("แมว", "maew", "Katze", "cat"), ("หมา", "maa", "Hund", "dog"), ("นก", "nok", "Vogel", "bird"),
         ("ปลา", "plaa", "Fisch", "fish"), ("ช้าง", "chaang", "Elefant", "elephant"), ("ไก่", "kai", "Huhn", "chicken")]
NEW_LESSON, REPLACED_LESSON = 17, 3


def wave_file(path, k, wide=False):
    rate, channels, bits = (22050, 2, 16) if wide else (11025, 1, 8)
    frames = 600 + 40 * k
    if wide:
        data = b"".join(int(8000 * ((i // (8 + k)) % 2 * 2 - 1)).to_bytes(2, "little", signed=True) * 2 for i in range(frames))
    else:
        data = bytes(128 + (40 if (i // (8 + k)) % 2 else -40) for i in range(frames))
    block = channels * bits // 8
    header = b"RIFF" + (36 + len(data)).to_bytes(4, "little") + b"WAVEfmt " + (16).to_bytes(4, "little") + \
        (1).to_bytes(2, "little") + channels.to_bytes(2, "little") + rate.to_bytes(4, "little") + \
        (rate * block).to_bytes(4, "little") + block.to_bytes(2, "little") + bits.to_bytes(2, "little") + \
        b"data" + len(data).to_bytes(4, "little")
    open(path, "wb").write(header + data)


def sound_name(k):
    return f"w{k}.wav"


KVTML_ENTRY = """  <entry id="{id}">
   <translation id="0">
    <text>{thai}</text>
    <pronunciation>{phonetic}</pronunciation>
    {sound}
   </translation>
   <translation id="1">
    <text>{german}</text>
    <comment>Tiere &amp; mehr</comment>
   </translation>
  </entry>"""
KVTML_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kvtml PUBLIC "kvtml2.dtd" "http://edu.kde.org/kvtml/kvtml2.dtd">
<kvtml version="2.0">
 <information>
  <generator>kwordquiz</generator>
  <title>Tiere</title>
 </information>
 <identifiers>
  <identifier id="0">
   <name>Thai</name>
   <locale>th</locale>
  </identifier>
  <identifier id="1">
   <name>Deutsch</name>
   <locale>de</locale>
  </identifier>
 </identifiers>
 <entries>
"""


def kvtml_list():
    entries = [KVTML_ENTRY.format(id=k - 1, thai=thai, phonetic=phonetic, german=german,
                                  sound=f"<sound>{sound_name(k)}</sound>" if k % 2 else
                                  f"<multimedia><sound>{sound_name(k)}</sound></multimedia>")
               for k, (thai, phonetic, german, _) in enumerate(WORDS, 1)]
    return "words.kvtml", KVTML_HEAD + "\n".join(entries) + "\n </entries>\n</kvtml>\n"


def anki_list():
    rows = [f"{thai} [sound:{sound_name(k)}]\t<b>{german}</b>\t{gb}&nbsp;\tThai::Tiere"
            for k, (thai, _, german, gb) in enumerate(WORDS, 1)]
    return ("notes.txt", "#separator:tab\n#html:true\n#columns:thai\tde_word\tgb_word\tDeck\n#deck column:4\n" +
            "\n".join(rows) + "\n")


def csv_list():
    rows = [f'{thai},{phonetic},"{german}, das",{gb},{sound_name(k)}' for k, (thai, phonetic, german, gb) in enumerate(WORDS, 1)]
    return "words.csv", "Thai,de_phonetic,DE_word,gb_word,Sound\r\n" + "\r\n".join(rows) + "\r\n"


def lesson_table():
    rows = [f"{thai}\t{phonetic}\t{german}\t{sound_name(k)}" for k, (thai, phonetic, german, _) in enumerate(WORDS, 1)]
    return ("lesson.tsv", "title_de\tWörter: Tiere\ntitle_fr\tMots : animaux\ntitle_gb\tWords: animals\n"
            "title_nl\tWoorden: dieren\nthai\tde_phonetic\tde_word\tsound\n" + "\n".join(rows) + "\n")


LISTS = {"kvtml list": kvtml_list, "anki list": anki_list, "csv list": csv_list, "lesson table": lesson_table}


# What hostile lists hold; each takes (rng, path, folder) as the mutations above do.

def deep_nesting(rng, path, folder):
    data = open(path, "rb").read()
    word = "แมว".encode()
    at = data.find(word)
    depth = rng.choice([1000, 100000])
    closed = b"</b>" * depth if rng.random() < 0.5 else b""
    open(path, "wb").write(data[:at] + b"<b>" * depth + word + closed + data[at + len(word):])


def many_columns(rng, path, folder):
    data = open(path, "rb").read()
    count = rng.choice([300, 20000])
    if path.endswith(".kvtml"):
        at = data.find(b"</entry>")
        extra = b"".join(b'<translation id="%d"><text>x</text><comment>y</comment></translation>' % (k + 2)
                         for k in range(count))
        open(path, "wb").write(data[:at] + extra + data[at:])
    else:
        lines = data.splitlines(keepends=True)
        header = next(i for i, line in enumerate(lines) if not line.startswith(b"#") and not line.startswith(b"title_"))
        separator = b"," if path.endswith(".csv") else b"\t"
        body = lines[header].rstrip(b"\r\n")
        lines[header] = body + b"".join(separator + b"x%d" % k for k in range(count)) + lines[header][len(body):]
        open(path, "wb").write(b"".join(lines))


def many_rows(rng, path, folder):
    data = open(path, "rb").read()
    count = rng.choice([150, 25600])
    if path.endswith(".kvtml"):
        start, end = data.rfind(b"  <entry"), data.rfind(b"</entry>") + len(b"</entry>\n")
        open(path, "wb").write(data[:end] + data[start:end] * count + data[end:])
    else:
        lines = data.splitlines(keepends=True)
        open(path, "wb").write(b"".join(lines) + lines[-1] * count)


def cr_only(rng, path, folder):
    data = open(path, "rb").read()
    open(path, "wb").write(data.replace(b"\r\n", b"\n").replace(b"\n", b"\r"))


def malformed_utf8(rng, path, folder):
    data = open(path, "rb").read()
    word = "หมา".encode()
    at = data.find(word)
    bad = rng.choice([b"\xed\xa0\x80", b"\xc0\xaf", b"\xf4\x90\x80\x80", b"\xe0\xb8", b"\xff"])
    open(path, "wb").write(data[:at] + bad + data[at + 3:])


def hostile_sound(rng, path, folder):
    """The first entry's sound named as something that is no clip."""
    sound = os.path.join(folder, sound_name(1))
    way = rng.choice(["zeros", "url", "climb", "fifo", "sparse", "link", "folder"])
    if way in ("zeros", "url", "climb"):
        target = {"zeros": "/dev/zero", "url": "file:///dev/zero", "climb": "../" * 12 + "dev/zero"}[way]
        data = open(path, "rb").read()
        open(path, "wb").write(data.replace(sound_name(1).encode(), target.encode(), 1))
        return
    os.unlink(sound)
    if way == "fifo":
        os.mkfifo(sound)
    elif way == "sparse":
        open(sound, "wb").close()
        os.truncate(sound, rng.choice([1 << 30, 1 << 40]))
    elif way == "link":
        os.symlink(rng.choice(["/dev/zero", "/dev/urandom"]), sound)
    else:
        os.mkdir(sound)


def damaged_sound(rng, path, folder):
    sound = os.path.join(folder, sound_name(rng.choice([1, 2, len(WORDS)])))
    rng.choice([bit_flips, cut, garbage])(rng, sound, folder)


LIST_MUTATIONS = TEXT + [deep_nesting, many_columns, many_rows, cr_only, malformed_utf8] + [hostile_sound, damaged_sound] * 3
# What an import or build may change in the folder: lesson files, and old ones kept beside.
LESSON_FILE = re.compile(r"^([0-9]{3})\.(DAT|INX|SND)(\.BAK(\.[0-9]+)?)?$")


def answers_recorded(folder):
    """RIGHT plus WRONG of every word in the progress file: the first answers it holds."""
    path = os.path.join(folder, "PROGRESS.TXT")
    st = os.lstat(path) if os.path.lexists(path) else None
    if not st or not stat.S_ISREG(st.st_mode) or st.st_size > (64 << 20):
        return 0
    total = 0
    for line in open(path, "rb").read().split(b"\n")[1:]:
        fields = line.rstrip(b"\r").split(b"\t")
        if len(fields) >= 4 and fields[0] != b"answers" and fields[2].isdigit() and fields[3].isdigit():
            total += int(fields[2]) + int(fields[3])
    return total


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
        self.counts = {"runs": 0, "list runs": 0, "crashes": 0, "hangs": 0, "sanitizer reports": 0, "stray writes": 0,
                       "wrong writes": 0, "lost answers": 0, "fatal file errors": 0}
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
        # The first answers the script gives in each lesson, from a run on the undamaged folder
        # without a progress file: what every run that ends normally adds to the file.
        self.kept_answers = answers_recorded(self.template)
        self.given = {}
        for lesson in range(1, 7):
            work = tempfile.mkdtemp(dir=self.base)
            folder = os.path.join(work, "data")
            shutil.copytree(self.template, folder)
            os.unlink(os.path.join(folder, "PROGRESS.TXT"))
            status, out, _ = self.run_program(folder, script(lesson), qt=False, work=work)
            self.given[lesson] = answers_recorded(folder)
            if status != 0 or not self.given[lesson] or SCRIPT_ERROR.search(out):
                sys.exit(f"campaign: the script gives no answer in lesson {lesson} (status {status}):\n{out}")
            shutil.rmtree(work)
        if args.lesson_tool:
            checked = subprocess.run([args.lesson_tool, "check", self.template], capture_output=True, text=True)
            if checked.returncode != 0:
                sys.exit(f"campaign: the sample folder does not pass the lesson check:\n{checked.stdout}")
            # Each kind of list, undamaged, is imported into a lesson Vocarro uses, new and over one.
            for kind in LISTS:
                for replace in ([False, True] if kind != "lesson table" else [False]):
                    problems, what, wrong, out, err, _, _ = self.list_run(kind, None, replace, random.Random(0))
                    if problems or "status 0" not in what:
                        sys.exit(f"campaign: {what}: {problems} {wrong}\n{out}{err}")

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

    def run_command(self, command, work):
        cwd = os.path.join(work, "cwd")
        os.makedirs(cwd, exist_ok=True)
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

    def run_program(self, folder, actions, qt, work):
        script_file = os.path.join(work, "actions.script")
        open(script_file, "w").write(actions)
        backend = ["--platform", "offscreen"] if qt else ["--headless"]
        return self.run_command([self.args.vocarro, *backend, "--screen", "640x480", "--seed", "7", "--data", folder,
                                 "--script", script_file], work)

    @staticmethod
    def ending(status, err, sound=0):
        """How a run ended, as the problems it counts: a hang, a crash, a sanitizer report."""
        problems = []
        if status == "hang" or sound > MAX_VOICED_SECONDS:
            problems.append("hangs")
        elif status < 0 or status >= 128:
            problems.append("crashes")
        if SANITIZER.search(err):
            problems.append("sanitizer reports")
        return problems

    @staticmethod
    def outside(work, status):
        """What a run wrote outside the folder: its working folder, home, runtime and data homes."""
        if status == "hang":
            return []
        return [os.path.join(d, n) for d in ["cwd", "home", "xdg_runtime_dir", "xdg_data_home"]
                for n in os.listdir(os.path.join(work, d))]

    def one(self, number):
        rng = random.Random(self.args.seed * 1000003 + number)
        if self.args.lesson_tool and rng.random() < LIST_SHARE:
            return self.one_list(number, rng)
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
        problems = self.ending(status, err, voiced_seconds(os.path.join(work, "sound.raw")))
        after = snapshot(folder)
        changed = sorted(n for n in set(before) | set(after)
                         if before.get(n) != after.get(n) and not ALLOWED.match(n)) + self.outside(work, status)
        if changed:
            problems.append("stray writes")
        fatal = re.search(r"^alert 3 .*", out, re.M)
        # A run that did every step of the script (a damaged lesson or settings file can make
        # a step impossible) gave the answers the undamaged folder's run gave. A damaged
        # progress file may lose what it held (it is set aside), but those answers are in the
        # file the run writes.
        recorded = answers_recorded(folder)
        if status == 0 and not fatal and not SCRIPT_ERROR.search(out) and kind != "lesson" and (
                recorded < self.given[lesson] if kind == "progress" else recorded != self.kept_answers + self.given[lesson]):
            problems.append("lost answers")
            changed.append(f"{recorded} answers recorded, {self.given[lesson]} given")
        self.tell(number, problems, f"{mutation.__name__} of {name} (lesson {lesson}, {'qt' if qt else 'headless'}, "
                  f"status {status})", changed, out, err, script(lesson), fatal and fatal.group(0))
        # FIFOs and giant files are removed by name; nothing is read.
        shutil.rmtree(work, ignore_errors=True)

    def one_list(self, number, rng):
        kind = rng.choice(list(LISTS))
        mutation = rng.choice(LIST_MUTATIONS)
        replace = kind != "lesson table" and rng.random() < 0.4
        self.tell(number, *self.list_run(kind, mutation, replace, rng), list_run=True)

    def list_run(self, kind, mutation, replace, rng):
        """Imports (or builds) a list of that kind after the mutation, if any; gives the
        problems, what was done, what was wrongly written, the output and the command."""
        work = tempfile.mkdtemp(dir=self.base)
        folder, lists = os.path.join(work, "data"), os.path.join(work, "list")
        shutil.copytree(self.template, folder)
        os.mkdir(lists)
        for k in range(1, len(WORDS) + 1):
            wave_file(os.path.join(lists, sound_name(k)), k, wide=k == len(WORDS))
        name, text = LISTS[kind]()
        path = os.path.join(lists, name)
        open(path, "w", encoding="utf-8", newline="").write(text)
        if mutation:
            mutation(rng, path, lists)
        lesson = REPLACED_LESSON if replace else NEW_LESSON
        command = [self.args.lesson_tool, "build" if kind == "lesson table" else "import", path, "--out", folder,
                   "--number", str(lesson)] + (["--replace"] if replace else [])
        before = snapshot(folder)
        status, out, err = self.run_command(command, work)
        problems = self.ending(status, err)
        after = snapshot(folder)
        changed = sorted(n for n in set(before) | set(after) if before.get(n) != after.get(n))
        wrong = []
        if status == 0:
            # The lesson's files (and, for a long list, those of the lessons after it), the old
            # ones kept beside, and the dictionary index removed.
            wrong = [n for n in changed if not (
                (LESSON_FILE.match(n) and int(n[:3]) >= lesson and (replace or ".BAK" not in n)) or
                (n.endswith(".DIC") and n not in after))]
            checked = subprocess.run([self.args.lesson_tool, "check", folder], capture_output=True, text=True)
            if checked.returncode != 0:
                wrong.append("check: " + " / ".join(checked.stdout.splitlines()[-3:]))
            use = f"click 101\nselect 501 {lesson}\nclick 201\nclick 203\nclick 2\nclick 102\nselect 501 {lesson}\n" \
                  "click 303\nclick 311\nclick 2\nclick 2\n"
            used, used_out, used_err = self.run_program(folder, use, False, work)
            problems += [p for p in self.ending(used, used_err) if p not in problems]
            # A warning (a damaged lesson) or a stop; information (the quiz is done) is fine.
            if used != 0 or re.search(r"^alert [13] ", used_out, re.M):
                wrong.append(f"Vocarro with the lesson: status {used}, " +
                             " / ".join(re.findall(r"^alert [13] .*", used_out, re.M)[:2]))
        elif status != "hang":
            wrong = changed  # refused: nothing written
        left = [n for n in os.listdir(folder) if ".new-" in n] + \
               [os.path.join("tmpdir", n) for n in os.listdir(os.path.join(work, "tmpdir"))]
        if status != "hang":
            wrong += left
        if wrong:
            problems.append("wrong writes")
        stray = self.outside(work, status)
        if stray:
            problems.append("stray writes")
        shutil.rmtree(work, ignore_errors=True)
        return (problems, f"{mutation.__name__ if mutation else 'nothing'} of a {kind} "
                f"({'over lesson' if replace else 'as lesson'} {lesson}, status {status})", wrong + stray, out, err,
                " ".join(command[1:]), None)

    def tell(self, number, problems, what, changed, out, err, actions, fatal, list_run=False):
        with self.lock:
            self.counts["runs"] += 1
            if list_run:
                self.counts["list runs"] += 1
            if fatal:
                self.counts["fatal file errors"] += 1
                if self.args.verbose:
                    print(f"run {number}: {what}: {fatal}")
            for p in problems:
                self.counts[p] += 1
            if problems:
                what = f"run {number}: {', '.join(problems)}: {what}"
                if changed:
                    what += f"; changed: {changed}"
                self.findings.append(what + "\n" + "\n".join(out.splitlines()[-5:] + err.splitlines()[-20:]))
                if self.args.findings:
                    keep = os.path.join(self.args.findings, f"campaign-{self.args.seed}-{number}")
                    shutil.rmtree(keep, ignore_errors=True)
                    os.makedirs(keep)
                    open(os.path.join(keep, "what"), "w").write(what + "\n")
                    open(os.path.join(keep, "actions.script"), "w").write(actions)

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
        bad = sum(self.counts[k] for k in ["crashes", "hangs", "sanitizer reports", "stray writes", "wrong writes",
                                           "lost answers"])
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
    parser.add_argument("--lesson-tool", help="vocarro-lesson: a share of the runs imports damaged word lists")
    args = parser.parse_args()
    if not args.seconds and not args.runs:
        args.runs = 100
    args.vocarro = os.path.abspath(args.vocarro)
    if args.lesson_tool:
        args.lesson_tool = os.path.abspath(args.lesson_tool)
    sys.exit(Campaign(args).run())


if __name__ == "__main__":
    main()
