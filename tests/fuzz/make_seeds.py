#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz corpora (tests/fuzz/corpus/TARGET/seed-*). Run it
again after changing it; the fuzzers grow the corpora from these."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    os.makedirs(os.path.join(here, target), exist_ok=True)
    with open(os.path.join(here, target, "seed-" + name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("cp1252"))


def field(text):
    b = text.encode("cp1252") if isinstance(text, str) else text
    return (b + b" " * 64)[:64]


def record(fields):
    fields = list(fields) + [""] * (17 - len(fields))
    return b"".join(field(f) for f in fields)


def header(title="Wörter 1"):
    return record(["", title, "", "", "", "Mots 1", "", "", "", "Words 1", "", "", "", "Woorden 1"])


def entry(n, german="Katze"):
    return record([bytes([0xA1 + n % 40, 0xD2]), "  kat ", f"{german}{n}", "lit", "rem", "cha", f"chat{n}", "", "",
                   "cat", f"cat{n}", "", "", "kat", f"kat{n}", "", ""])


def wave(samples, rate=11025, bits=8, channels=1, tag=1, extra=b""):
    frame = bits // 8 * channels
    data = bytes((i * 37) & 0xFF for i in range(samples * frame))
    fmt = struct.pack("<HHIIHH", tag, channels, rate, rate * frame, frame, bits) + extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


lesson = header() + b"".join(entry(n) for n in range(1, 4))
put("lesson", "three", lesson)
put("lesson", "partial-record", lesson + b"x" * 100)
put("lesson", "blank-german", header() + entry(1) + record(["th", "ph", "   "]) + entry(3))
put("lesson", "short-header", lesson[:500])
put("lesson", "header-only", header())
put("lesson", "empty", b"")
put("lesson", "over-100", header() + b"".join(entry(n) for n in range(1, 103)))

put("sound_index", "three", "1200\r\n3400\r\n900\r\n")
put("sound_index", "huge", "99999999999\r\n2147483647\r\n2147483647\r\n10\r\n")
put("sound_index", "negative", "-5\r\n10\r\n-2147483648\r\n20\r\n")
put("sound_index", "not-numbers", "abc\r\n12x\r\n  +3.7\r\n\r\n-\r\n")
put("sound_index", "no-final-break", "10\n20\n30")
put("sound_index", "257-lines", "".join(f"{i}\r\n" for i in range(257)))
put("sound_index", "empty", "")

put("sound_clip", "u8-mono", wave(200))
put("sound_clip", "s16-stereo", wave(100, rate=22050, bits=16, channels=2))
put("sound_clip", "alaw", wave(200, rate=8000, tag=6))
put("sound_clip", "ima-adpcm", wave(64, rate=11025, bits=4, tag=0x11, extra=struct.pack("<HH", 2, 505)))
put("sound_clip", "header-cut", wave(200)[:30])
put("sound_clip", "data-longer-than-file", wave(200)[:-100])
put("sound_clip", "not-wave", "hello, this is no wave file at all\r\n")
put("sound_clip", "empty", b"")

index = "\r\nKaffee00305\r\nKatze00101\r\nKatze00102\r\n00103\r\nZebra00199\r\n"
put("dictionary", "hit", b"Katze0\n@@index\n" + index.encode() + b"\n@@lesson\n" + lesson)
put("dictionary", "no-hit", b"katze\n@@index\n" + index.encode() + b"\n@@lesson\n" + lesson)
put("dictionary", "record-missing", b"Zeb\n@@index\n" + index.encode() + b"\n@@lesson\n" + lesson)
put("dictionary", "digits", b"001\n@@index\n" + index.encode() + b"\n@@lesson\n" + lesson)
put("dictionary", "short-lines", b"K\n@@index\n\r\nK\r\n1\r\nKatze\r\n\n@@lesson\n" + lesson[:2000])
put("dictionary", "not-a-word-lesson", b"K\n@@index\n" + index.encode() + b"\n@@lesson\n" + header("Zahlen") + entry(1))

table = ("title_de\tWörter: Begrüßung\ntitle_fr\tMots : salutations\ntitle_gb\tWords: greetings\n"
         "title_nl\tWoorden: begroeting\n# a comment\n\nthai\tde_phonetic\tde_word\tgb_word\tx_note\tsound\n"
         "สวัสดี\tsa-wàt-dii\tGuten Tag\tHello\tnote\t\n"
         "ขอบคุณ\tkhòop khun\tDanke\tThank you\t\t\n")
put("lesson_table", "good", table.encode("utf-8"))
put("lesson_table", "short-row", table.replace("Danke\tThank you\t\t", "Danke").encode("utf-8"))
put("lesson_table", "record0", (table.replace("# a comment", "record0_thai\tก\nrecord0_de_word\tx")).encode("utf-8"))
put("lesson_table", "bad-cells", (table + "ก\tx\t \t\n€\tx\t" + "y" * 70 + "\n").encode("utf-8"))
put("lesson_table", "no-titles", "thai\tde_word\nก\tHaus\n".encode("utf-8"))

# The word lists of vocarro-lesson import; the first byte chooses the reader (k, a, c).
kvtml = """<?xml version="1.0" encoding="UTF-8"?>
<kvtml version="2.0">
<information><title>Tiere</title></information>
<identifiers><identifier id="0"><name>Thai</name><locale>th</locale></identifier>
<identifier id="1"><name>Deutsch</name><locale>de</locale></identifier></identifiers>
<entries>
<entry id="0"><translation id="0"><text>แมว</text><pronunciation>maew</pronunciation>
<multimedia><sound>maew.ogg</sound></multimedia></translation>
<translation id="1"><text>Katze</text><comment>&amp; Kater</comment></translation></entry>
<entry id="1"><translation id="0"><text><![CDATA[กบ]]></text></translation></entry>
</entries>
</kvtml>
"""
put("lesson_import", "kvtml", ("k" + kvtml).encode("utf-8"))
put("lesson_import", "kvtml-version-1", "k<kvtml><e><o>x</o></e></kvtml>".encode("utf-8"))
anki = ("#separator:tab\n#html:true\n#guid column:1\n#tags column:4\n#columns:id\tthai\tde_word\ttags\n"
        "abc\t<b>แมว</b>&nbsp;[sound:maew.mp3]\t\"Katze\t\"\"Mieze\"\"<br>\nzwei\"\ttiere\n# comment\n"
        "def\tไก่\tHuhn &amp; Hahn\t\n")
put("lesson_import", "anki", ("a" + anki).encode("utf-8"))
put("lesson_import", "anki-unclosed", "a#separator:Pipe\nก|\"Huhn".encode("utf-8"))
csv = "Thai,DE_word,gb_word,Notes,Sound\r\nน้ำ,Wasser,\"water, fresh\",,naam.wav\r\n\r\nข้าว,Reis,rice,x,,\r\n"
put("lesson_import", "csv", ("c" + csv).encode("utf-8"))
put("lesson_import", "tsv", "cthai\tde_word\nก\t\n".encode("utf-8"))

# One corpus per list format, with the lists made to hurt: nesting deeper than a stack, more
# columns and kinds of text than a lesson has, lone carriage returns, malformed UTF-8.
kvtml_head = ('<?xml version="1.0"?>\n<kvtml version="2.0">\n<identifiers><identifier id="0"><locale>th</locale>'
              '</identifier><identifier id="1"><locale>de</locale></identifier></identifiers>\n<entries>\n')
put("kvtml_list", "kvtml", kvtml.encode("utf-8"))
put("kvtml_list", "version-1", "<kvtml><e><o>x</o></e></kvtml>".encode("utf-8"))
put("kvtml_list", "nested-100000", (kvtml_head + '<entry id="0"><translation id="0"><text>' + "<b>" * 100000 + "ก" +
                                    "</b>" * 100000 + '</text></translation><translation id="1"><text>Hund</text>'
                                    '</translation></entry>\n</entries>\n</kvtml>\n').encode("utf-8"))
kvtml_lessons = kvtml.replace('<text>แมว</text>', '<text>แมว</text><grade fromid="1"><currentgrade>3</currentgrade>'
                              '<count>4</count><errorcount>1</errorcount><date>2026-12-01T10:00:00</date></grade>'
                              '<grade><currentgrade>x</currentgrade></grade>').replace(
    "</entries>", '</entries>\n<lessons><container><name>Haus</name><entry id="1"/><container><name>Tiere</name>'
    '<entry id="0"/><entry id="0"/><entry id="9"/></container></container></lessons>')
put("kvtml_list", "lessons-and-grades", kvtml_lessons.encode("utf-8"))
put("lesson_import", "kvtml-lessons-and-grades", ("k" + kvtml_lessons).encode("utf-8"))
put("kvtml_list", "lessons-nested-100000", (kvtml_head + '<entry id="0"><translation id="0"><text>ก</text></translation>'
                                            '<translation id="1"><text>Hund</text></translation></entry>\n</entries>\n<lessons>' +
                                            "<container>" * 100000 + '<entry id="0"/>' + "</container>" * 100000 +
                                            "</lessons>\n</kvtml>\n").encode("utf-8"))
put("kvtml_list", "300-translation-ids", (kvtml_head + '<entry id="0">' + "".join(
    '<translation id="%d"><text>x</text></translation>' % k for k in range(300)) + "</entry>\n</entries>\n</kvtml>\n").encode("utf-8"))
put("kvtml_list", "surrogate", (kvtml_head + '<entry id="0"><translation id="0"><text>ก</text></translation>'
                                '<translation id="1"><text>Hund</text></translation></entry>\n</entries>\n</kvtml>\n')
    .encode("utf-8").replace(b"Hund", b"Hu\xed\xa0\x80nd"))
put("anki_list", "anki", anki.encode("utf-8"))
put("anki_list", "unclosed", "#separator:Pipe\nก|\"Huhn".encode("utf-8"))
put("anki_list", "300-columns", ("#separator:tab\n#columns:" + "\t".join("c%d" % k for k in range(300)) + "\nก\tHuhn\n").encode("utf-8"))
put("anki_list", "cr-only", "#separator:tab\rก\tHuhn\rข\tEi\r".encode("utf-8"))
put("csv_list", "csv", csv.encode("utf-8"))
put("csv_list", "tsv", "thai\tde_word\nก\t\n".encode("utf-8"))
put("csv_list", "cr-only", "thai,de_word\rก,Huhn\rข,Ei\r".encode("utf-8"))
put("csv_list", "300-columns", ("thai,de_word," + ",".join("c%d" % k for k in range(300)) + "\nก,Huhn\n").encode("utf-8"))
put("csv_list", "surrogate", "thai,de_word\nก,Hu".encode("utf-8") + b"\xed\xa0\x80" + b"nd\n")
put("csv_list", "overlong", "thai,de_word\nก,Hu".encode("utf-8") + b"\xc0\xaf" + b"nd\n")
put("csv_list", "quoted-cr", 'thai,de_word\r"ก\rข",Huhn\r'.encode("utf-8"))

# Seeds from the bundled sample lessons.
sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sample")


def read(name):
    with open(os.path.join(sample, name), "rb") as f:
        return f.read()


put("lesson", "sample-001", read("001.DAT"))
put("sound_index", "sample-001", read("001.INX"))
put("sound_index", "sample-000", read("000.INX"))
sizes = [int(line) for line in read("000.INX").split()]
archive = read("000.SND")
put("sound_clip", "sample-000-clip-1", archive[sizes[0]:sizes[0] + sizes[1]])
first_entry = read("001.DAT")[1088:2176]
german = first_entry[128:192].strip(b" ")
put("dictionary", "sample-001", german[:2] + b"\n@@index\n\r\n" + german + b"00101\r\n" + b"\n@@lesson\n" + read("001.DAT"))
put("lesson_table", "sample-001", read("src/001.tsv"))

progress_header = b"Vocarro progress 2\r\n"
progress_lines = [b"1\t2026-12-25\t0\t2\t\xa2\xe9\xd2\xc7\tReis",
                  b"5\t2027-02-22\t12\t0\tback\\\\slash\\x7F\tTab\\x09here",
                  b"3\t2026-12-24\t7\t1\t\tK\xe4se"]
progress = progress_header + b"".join(line + b"\r\n" for line in progress_lines)
put("progress", "three", progress)
put("progress", "cut", progress[:-9])
put("progress", "twice", progress + progress_lines[0] + b"\r\n")
put("progress", "line-feeds", progress.replace(b"\r\n", b"\n"))
put("progress", "mixed-line-ends", progress.replace(b"\r\n", b"\n", 2))
put("progress", "header-only", progress_header)
put("progress", "empty", b"")
# The first version named words by lesson title and Thai script.
progress_v1 = (b"Vocarro progress 1\r\n1\t2026-12-25\t0\t2\tW\xf6rter: Essen\t\xa2\xe9\xd2\xc7\r\n"
               b"3\t2026-12-24\t7\t1\t\t\xa2\xe9\xd2\xc7\r\n2\t2026-12-24\t2147483647\t1\tEssen\t\xa2\xe9\xd2\xc7\r\n")
put("progress", "version-1", progress_v1)
