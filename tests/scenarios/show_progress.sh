# Prints PROGRESS.TXT readably for a scenario's .after: the header, then per record its box,
# due day, counts, Thai word and German word, the texts turned into UTF-8; the tone counts
# and the answers of each day; and the size of any set-aside file or kept file of the old form.
# Byte by byte: the Thai bytes are no UTF-8, which read would otherwise join to the line end.
export LC_ALL=C
[ -f PROGRESS.TXT ] || echo "no PROGRESS.TXT"
[ -f PROGRESS.TXT ] && tr -d '\r' <PROGRESS.TXT | {
  read -r header
  echo "$header"
  while IFS=$'\t' read -r box due right wrong thai german; do
    # The tone trainer's counts: the tone asked and the five counts.
    if [ "$box" = tones ]; then echo "tones $due $right $wrong $thai $german" | tr '\t' ' '; continue; fi
    # A day's answers: the word, the day and its two counts.
    [ "$box" = answers ] && { echo "answers $due $right $wrong"; continue; }
    echo "$box $due $right $wrong $(printf %s "$thai" | iconv -f TIS-620 -t UTF-8) | $(printf %s "$german" | iconv -f CP1252 -t UTF-8)"
  done
}
# What was set aside, as it was.
for bad in PROGRESS.BAD* PROGRESS.V1*; do [ -f "$bad" ] && echo "$bad: $(wc -c <"$bad") bytes, $(tr -d '\r' <"$bad" | wc -l) lines"; done
true
