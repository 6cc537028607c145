#!/usr/bin/python3
"""What a screen reader meets in Vocarro, read over AT-SPI on a real X server.

Runs inside with_desktop:  with_desktop WxH accessibility.py VOCARRO SAMPLE_DIR

Starts a D-Bus session bus and the accessibility bus of its own, Vocarro on the sample
lessons with Qt's accessibility bridge always on, and walks every window the way a blind
learner goes: the start panel, the lesson choice, learn mode, the quiz, the numbers and the
time trainer, the dictionary, the tone trainer, the statistics, and the start panel again in
English. In each window every
control must expose the role of its kind and a name to speak; the names that carry meaning
are checked: a word button's Thai script with its transcription, the picture field's state,
the counters with their caption, and the names in the interface language. Buttons are
pressed through AT-SPI's action interface, as a screen reader does; the lesson is chosen
with real keys (Tab, Down, Enter), and a Thai word is typed into the dictionary with real keys
of a US keyboard under --thai-keys. A listener of its own (announcements.py) hears, as a screen
reader would, the notifications that announce each right and wrong answer with the counts.
Everything started here is ended here.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

vocarro = os.path.realpath(sys.argv[1])
samples = os.path.realpath(sys.argv[2])
work = tempfile.mkdtemp()
for name in os.listdir(samples):
    if re.search(r"\.(DAT|INX|SND|BMP)$", name):
        shutil.copy(os.path.join(samples, name), work)

# The role a control of each kind must have.
ROLES = {"button": "push button", "radio": "radio button", "static": "label", "group": "panel",
         "edit": "text", "list": "list", "picture": "push button", "plot": "image"}

failures = []


def fail(message):
    print("FAIL:", message)
    failures.append(message)


def headless_dump(actions):
    """The dump of the window a script leads to, from a headless run, line by line."""
    script = os.path.join(work, "kinds.script")
    with open(script, "w") as f:
        f.write(actions + "\ndump\n")
    return subprocess.run([vocarro, "--headless", "--screen", "640x480", "--data", work, "--seed", "7",
                           "--script", script], capture_output=True, text=True, cwd=work).stdout.splitlines()


def headless_kinds(actions):
    """The control ids and kinds of the window a script leads to."""
    return [(int(l.split()[1]), l.split()[2]) for l in headless_dump(actions) if l.startswith("control ")]


def headless_rows(actions, cid):
    """The rows of list cid that say something, as the dump gives them (its blank rows it leaves out)."""
    rows = [l.split(" ", 3)[3] for l in headless_dump(actions) if l.startswith(f"row {cid} ")]
    return [re.sub(r'\\(.)', r"\1", r[1:-1]) for r in rows]


def wait_for(pattern, seconds=15):
    """Until a line of Vocarro's trace matches."""
    for _ in range(seconds * 20):
        with open(os.path.join(work, "trace")) as f:
            if any(re.search(pattern, line) for line in f):
                return
        time.sleep(0.05)
    fail("waited in vain for " + pattern)
    raise SystemExit(finish())


def started(args, **kw):
    return subprocess.Popen(args, stdin=subprocess.DEVNULL, **kw)


processes = []


def finish():
    for p in reversed(processes):
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
    shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(len(failures), "failures")
        return 1
    print("all controls named")
    return 0


# A session bus of our own, and the accessibility bus that it starts on request.
bus = started(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE, text=True)
processes.append(bus)
os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
os.environ.pop("AT_SPI_BUS_ADDRESS", None)
launcher = started(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stderr=subprocess.DEVNULL)
processes.append(launcher)

import pyatspi  # noqa: E402  (it connects to the bus named in the environment)

# A listener of our own, as a screen reader listens: what each notification says as it shows.
heard_file = open(os.path.join(work, "heard"), "w")
listener = started([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "announcements.py")],
                   stdout=heard_file, stderr=subprocess.DEVNULL)
processes.append(listener)


def heard():
    with open(os.path.join(work, "heard")) as f:
        return [line.rstrip("\n") for line in f]


def announced(want, seconds=10):
    """Until the listener has heard a notification saying want (a text or a pattern), after
    the ones heard before; gives what it heard."""
    before = len(announced.seen)
    for _ in range(seconds * 20):
        lines = heard()
        for line in lines[before:]:
            if re.fullmatch(want, line) if isinstance(want, re.Pattern) else line == want:
                announced.seen = lines
                return line
        time.sleep(0.05)
    fail(f"no notification said {want if isinstance(want, str) else want.pattern!r}; heard {heard()[before:]!r}")
    announced.seen = heard()
    return None


announced.seen = []
for _ in range(200):
    if heard()[:1] == ["listening"]:
        break
    time.sleep(0.05)
else:
    fail("the notification listener never registered")
announced.seen = heard()

trace = open(os.path.join(work, "trace"), "w")
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", SDL_AUDIODRIVER="dummy")
program = started([vocarro, "--platform", "xcb", "--trace", "--seed", "7", "--thai-keys", "--data", work], stdout=trace,
                  stderr=subprocess.DEVNULL, env=env)
processes.append(program)


def application():
    for _ in range(200):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "vocarro":
                return app
        time.sleep(0.05)
    fail("Vocarro never showed up on the accessibility bus")
    raise SystemExit(finish())


def window(title):
    """The accessible of the shown window with this title, once all its controls are there."""
    for _ in range(200):
        for w in application():
            if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
                return w
        time.sleep(0.05)
    fail("no window " + title)
    raise SystemExit(finish())


def controls(w):
    """The window's controls; what it announces is a notification beside them, no control."""
    children = [w.getChildAtIndex(i) for i in range(w.childCount)]
    return [c for c in children if c is not None and c.getRole() != pyatspi.ROLE_NOTIFICATION]


def names(w):
    return [c.name for c in controls(w)]


def check_window(title, actions, expected):
    """Every control has the role of its kind and a name; the names in `expected` (control
    id -> name or pattern) are those spoken. Gives the window and its controls by id."""
    w = window(title)
    kinds = headless_kinds(actions)
    # The names follow the program's writes; give the bridge a moment after the last one.
    time.sleep(0.3)
    children = controls(w)
    if len(children) != len(kinds):
        fail(f"{title}: {len(children)} controls over AT-SPI, {len(kinds)} in the window")
    by_id = {}
    for (cid, kind), c in zip(kinds, children):
        by_id[cid] = c
        role, name = c.getRoleName(), c.name
        if role != ROLES[kind]:
            fail(f"{title}: control {cid} ({kind}) has the role {role!r}")
        if not name.strip():
            fail(f"{title}: control {cid} ({kind}) has no name")
    for cid, want in expected.items():
        check_name(title, by_id, cid, want)
    return w, by_id


def check_name(title, by_id, cid, want):
    got = by_id[cid].name if cid in by_id else None
    if got is None or not (re.fullmatch(want, got) if isinstance(want, re.Pattern) else got == want):
        fail(f"{title}: control {cid} is called {got!r}, not {want if isinstance(want, str) else want.pattern!r}")


def renamed(control, want, seconds=5):
    """Until a control's name is the one wanted (the bridge reports changes as they come)."""
    for _ in range(seconds * 20):
        if control.name == want:
            return True
        time.sleep(0.05)
    return False


def press(control):
    action = control.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


THAI_WORD = re.compile(r"[\u0E01-\u0E5B]+.* \([^()]+\)")  # Thai script, then "(transcription)"

wait_for(r"^open 1 ")
panel, c = check_window("Vocarro212 - Version 2.1", "", {
    100: "Programmfunktionen", 101: "Vokabel lernen", 105: "Wörterbuch", 2: "Ende", 110: "language"})

# Learn mode, the lesson chosen with the keyboard: the list is one Tab from the cancel button.
press(c[101])
wait_for(r"^open 5 ")
_, c = check_window("Vocarro212 (Lektion laden)", "click 101", {501: "Lektionen", 2: "Abbruch"})
# The list shows 255 rows, one per lesson there could be; a screen reader meets the lessons only.
lessons = headless_rows("click 101", 501)
said = [(c[501].getChildAtIndex(i).getRoleName(), c[501].getChildAtIndex(i).name) for i in range(c[501].childCount)]
if not lessons or said != [("list item", title) for title in lessons]:
    fail(f"lesson choice: the list says {said!r}, not the lessons {lessons!r}")
keys("Tab", "Down", "Return")
wait_for(r"^open 2 ")
learn_title = "Vocarro212 (Vokabel lernen)"
_, c = check_window(learn_title, "click 101\nselect 501 1", {
    **{k: THAI_WORD for k in range(201, 208)}, 200: "Thai", 211: "vorige Seite", 212: "nächste Seite",
    219: "Deutsch", 221: "wörtlich", 225: re.compile(r"Lektion: 001 : .+")})
press(c[201])
# The translation field now says its caption and the word.
wait_for(r"^play ")
if not renamed(c[219], "Deutsch: " + re.sub(r"^Deutsch: ", "", c[219].name)) or c[219].name == "Deutsch":
    fail(f"learn: the translation field says {c[219].name!r} after a word was chosen")
# In Thai script the buttons still say the script and the transcription.
press(c[213])
time.sleep(0.5)
for k in range(201, 208):
    check_name("learn in Thai script", c, k, THAI_WORD)
press(c[213])
press(c[2])
wait_for(r"^close 2")

# The quiz: the picture field and the counters say the state of the question.
panel, c = check_window("Vocarro212 - Version 2.1", "", {})
press(c[102])
wait_for(r"^open 5 ")
window("Vocarro212 (Lektion laden)")
keys("Tab", "Down", "Return")
wait_for(r"^open 3 ")
quiz_title = "Vocarro212 (Vokabel abfragen)"
_, c = check_window(quiz_title, "click 102\nselect 501 1", {
    301: THAI_WORD, 311: "nächste Frage", 314: "Lösung", 317: "Richtig", 318: "Richtig: 0", 320: "Falsch: 0",
    323: "offene Frage"})
# The eighth answer never carries the right one. Each verdict is announced with the counts,
# wherever the focus is.
press(c[310])
if not renamed(c[323], "falsch"):
    fail(f"quiz: after a wrong answer the picture field says {c[323].name!r}")
if not renamed(c[320], "Falsch: 1"):
    fail(f"quiz: after a wrong answer the wrong counter says {c[320].name!r}")
announced("falsch. Richtig: 0, Falsch: 1")
for k in range(303, 310):
    press(c[k])
    if renamed(c[318], "Richtig: 1", 2):
        break
else:
    fail(f"quiz: no answer counted as right; the counter says {c[318].name!r}")
# Any wrong answers on the way were told too; the right one says the wrong count shown.
said = announced(re.compile(r"richtig\. Richtig: 1, Falsch: \d+"))
if said and not said.endswith(", " + c[320].name):
    fail(f"quiz: the right answer was announced as {said!r}, the wrong counter says {c[320].name!r}")
if not renamed(c[323], "offene Frage"):
    fail(f"quiz: the next question's picture field says {c[323].name!r}")
press(c[2])
wait_for(r"^close 3")

# The numbers and time trainers and the dictionary.
panel, c = check_window("Vocarro212 - Version 2.1", "", {})
press(c[103])
wait_for(r"^open 4 ")
_, c = check_window("Vocarro212 (Zahlen lernen)", "click 103", {
    400: "Zahlen", 401: "Zahlen", 411: "eins weniger", 412: "eins mehr", 414: "Sprachausgabe"})
press(c[2])
wait_for(r"^close 4")
panel, c = check_window("Vocarro212 - Version 2.1", "", {})
press(c[104])
wait_for(r"^open 6 ")
_, c = check_window("Vocarro212 (Uhrzeit lernen)", "click 104", {
    601: "Std", 603: "Min", 612: "Sprachausgabe traditionell"})
press(c[2])
wait_for(r"^close 6")
panel, c = check_window("Vocarro212 - Version 2.1", "", {})
press(c[105])
wait_for(r"^open 8 ")
wait_for(r"^progress end")
_, c = check_window("Vocarro212 (Wörterbuch)", "click 105", {
    804: "Suchbegriff", 801: "Deutsch", 806: "Deutsch", 810: "Thaischrift", 821: "Sprachausgabe"})
# The Thai script search, typed with real keys of a US keyboard under --thai-keys: c , j are
# แ ม ่ on a Thai Kedmanee keyboard. The field and the result field say the Thai word.
press(c[803])
time.sleep(0.5)
keys("c", "comma", "j")
for _ in range(100):
    if c[804].queryText().getText(0, -1) == "แม่":
        break
    time.sleep(0.05)
typed = c[804].queryText().getText(0, -1)
if typed != "แม่":
    fail(f"dictionary: c , j typed {typed!r} into the Thai search, not 'แม่'")
if not re.fullmatch(r"Thaischrift: แม่.*", c[810].name):
    fail(f"dictionary: the Thai result field says {c[810].name!r}")
press(c[2])
wait_for(r"^close 8")

# The tone trainer: the answers say their tones, the pictures are images saying what they
# show; a digit answers, and the answer's picture then says the right and the chosen tone.
panel, c = check_window("Vocarro212 - Version 2.1", "", {107: "Töne"})
press(c[107])
wait_for(r"^open 9 ")
wait_for(r"^tone ")
_, c = check_window("Vocarro212 (Töne)", "click 107", {
    925: "mittel", 927: "fallend", 929: "steigend", 920: "Tonverlauf: mittel", 924: "Tonverlauf: steigend",
    943: re.compile(r"Antworten je Ton: .*"), 908: "Hören", 2: "Ende"})
keys("3")
wait_for(r'^plot 941 "richtig: ')
said = announced(re.compile(r"(richtig|falsch\. richtig: \w+, gewählt: \w+)\. Richtig: [01], Falsch: [01]"))
if said and said.startswith("richtig") != said.endswith("Richtig: 1, Falsch: 0"):
    fail(f"tone trainer: the verdict and the counts disagree in {said!r}")
if not renamed(c[941], next(l for l in open(os.path.join(work, "trace")) if l.startswith('plot 941 "richtig'))[10:-2]):
    fail(f"tone trainer: the answer's picture says {c[941].name!r}")
press(c[2])
wait_for(r"^close 9")

# The statistics: each picture is an image that says in words what it shows; the quiz above
# gave today's first answers, one of them wrong.
panel, c = check_window("Vocarro212 - Version 2.1", "", {108: "Statistik"})
press(c[108])
wait_for(r"^open 10 ")
_, c = check_window("Vocarro212 (Statistik)", "click 108", {
    1000: "fällig in 30 Tagen", 1001: re.compile(r"\d+ Wörter heute fällig, \d+ morgen, \d+ in den nächsten 30 Tagen"),
    1002: "Fächer je Lektion", 1003: re.compile(r"\d+ Wörter in \d+ Lektionen: Fach 1 \d+, Fach 2 \d+, .*"),
    1004: "Antworten der letzten 90 Tage",
    1005: re.compile(r"[1-9]\d* Antworten in 90 Tagen, \d+ richtig, [1-9]\d* falsch; heute [1-9]\d*"), 2: "Ende"})
press(c[2])
wait_for(r"^close 10")

# In English, the names are English.
panel, c = check_window("Vocarro212 - Version 2.1", "", {})
press(c[113])
time.sleep(0.5)
check_window("Vocarro212 - Version 2.1", "click 113", {
    100: "program functions", 101: "to learn", 105: "dictionary", 2: "Exit"})
_, c = check_window("Vocarro212 - Version 2.1", "click 113", {})
press(c[101])
wait_for(r"^open 5 ")
_, c = check_window("Vocarro212 (load lesson)", "click 113\nclick 101", {501: "lessons"})
keys("Tab", "Down", "Return")
wait_for(r'^open 2 "Vocarro212 \(to learn\)"')
check_window("Vocarro212 (to learn)", "click 113\nclick 101\nselect 501 1", {
    211: "previous page", 212: "next page", 201: THAI_WORD, 218: "English", 219: "English"})

sys.exit(finish())
