#!/usr/bin/env python3
"""The include check against includes planted in a copy of the tree: each one alone must make
it fail with its own fault, and the copy without them must pass."""
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
repo = os.path.normpath(os.path.join(here, "..", ".."))
check = os.path.join(here, "check_includes.py")

# (what, file to change, line to add, what the check must say (None: it must pass), a change
# (old, new) to the architecture notes made first)
plants = [
    ("progress reaches up to the window services", "src/progress/schedule.cpp", '#include "ui/window_services.h"',
     "progress/ may not include ui/", None),
    ("the lesson format reaches up to the program", "src/lessonfile/lesson_records.cpp", '#include "program/program.h"',
     "lessonfile/ may not include program/", None),
    ("core, the leaf, reaches up to the lesson format", "src/core/text.cpp", '#include "lessonfile/lesson_entry.h"',
     "core/ may not include lessonfile/", None),
    ("a window includes the headless backend", "src/trainer/quiz_window.cpp", '#include "ui/headless/headless_services.h"',
     "trainer/ may not include ui/headless/", None),
    ("Qt in progress", "src/progress/progress_store.cpp", "#include <QString>",
     "progress/progress_store.cpp includes <QString>: the table lets no Qt in here", None),
    ("SDL in the tool's commands, beside the one file allowed it", "tools/lesson/lesson_tool.cpp", "#include <SDL.h>",
     "tools/lesson/lesson_tool.cpp includes <SDL.h>: the table lets no SDL in here", None),
    ("the import reaches into the program's lessons", "tools/lesson/import/splitting.cpp", '#include "lessons/lesson_file.h"',
     "tools/lesson/ may not include lessons/", None),
    ("a benchmark includes the program's lessons, as the table allows", "bench/lesson_bench.cpp", '#include "lessons/lesson_sound.h"',
     None, None),
    ("a folder the table does not know", "src/extra/extra.cpp", '#include "core/text.h"',
     "extra/extra.cpp: its folder has no row", None),
    ("a circle the table itself allows", "src/core/text.cpp", '#include "ui/window_services.h"',
     "circle core -> ui -> core",
     ("| nothing else |", "| `ui/` |")),
]


def run(root):
    result = subprocess.run([sys.executable, check, "--root", root], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


failures = []
with tempfile.TemporaryDirectory(prefix="vocarro-layering-") as temp:
    for part in ("src", "tools", "bench"):
        shutil.copytree(os.path.join(repo, part), os.path.join(temp, part),
                        ignore=shutil.ignore_patterns("*.wav", "*.png", "*.SND", "*.DAT"))
    os.makedirs(os.path.join(temp, "docs"))
    doc = os.path.join(temp, "docs", "architecture.md")
    shutil.copy(os.path.join(repo, "docs", "architecture.md"), doc)
    with open(doc, encoding="utf-8") as f:
        doc_text = f.read()

    status, output = run(temp)
    if status != 0:
        failures.append(f"the copy without plants fails:\n{output}")

    for what, file, line, expected, doc_change in plants:
        path = os.path.join(temp, file)
        before = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                before = f.read()
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write((before or "") + "\n" + line + "\n")
        if doc_change:
            assert doc_change[0] in doc_text, doc_change[0]
            with open(doc, "w", encoding="utf-8") as f:
                f.write(doc_text.replace(doc_change[0], doc_change[1], 1))
        status, output = run(temp)
        if expected is None:
            # Allowed by the table: the check must stay quiet.
            if status != 0:
                failures.append(f"{what}: allowed, yet the check fails:\n{output}")
        elif status != 1 or expected not in output:
            failures.append(f"{what}: expected exit 1 saying \"{expected}\", got {status}:\n{output}")
        if before is None:
            shutil.rmtree(os.path.dirname(path))
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(before)
        with open(doc, "w", encoding="utf-8") as f:
            f.write(doc_text)

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
