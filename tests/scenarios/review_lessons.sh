# Makes two lessons for the review scenarios: lesson 001 of learn_lesson.sh (ten family
# words) and lesson 002, nine words of food and drink with clips of 300 + 10 k samples, so
# that a play line names lesson and entry. $1, when given, is the file of progress records
# to write as PROGRESS.TXT: one record a line, "BOX DUE RIGHT WRONG LESSON THAI" with the
# lesson 1 or 2 and the Thai word in UTF-8; the setup turns them into the file's bytes.
progress=${1:-}
bash "$SCENARIOS/learn_lesson.sh" 10
. "$SCENARIOS/fixtures.sh"
{
  printf 'title_de\tWörter: Essen\ntitle_fr\tMots : manger\ntitle_gb\tWords: food\ntitle_nl\tWoorden: eten\n'
  printf 'thai\tde_phonetic\tde_word\tde_literal\tde_remark\tgb_phonetic\tgb_word\tgb_literal\tgb_remark\tsound\n'
  k=0
  while IFS=$'\t' read -r thai ph word gbword; do
    k=$((k + 1))
    wave $((300 + 10 * k)) >"src/clips/2-$k.wav"
    printf '%s\t%s\t%s\t\t\t%s\t%s\t\t\tclips/2-%d.wav\n' "$thai" "$ph" "$word" "$ph" "$gbword" "$k"
  done <<'TABLE'
ข้าว	khâao	Reis	rice
น้ำ	náam	Wasser	water
กาแฟ	kaa-fae	Kaffee	coffee
ชา	tschaa	Tee	tea
นม	nom	Milch	milk
เบียร์	bia	Bier	beer
ไก่	kài	Huhn	chicken
หมู	müu	Schwein	pork
ปลา	plaa	Fisch	fish
TABLE
} >src/002.tsv
"$VOCARRO_LESSON" build src/002.tsv --out . --number 2 >/dev/null
if [ -n "$progress" ]; then
  titles=("" "Wörter: Familie" "Wörter: Essen")
  {
    printf 'Vocarro progress 1\r\n'
    while read -r box due right wrong lesson thai; do
      printf '%s\t%s\t%s\t%s\t%s\t%s\r\n' "$box" "$due" "$right" "$wrong" \
        "$(printf %s "${titles[$lesson]}" | iconv -f UTF-8 -t CP1252)" "$(printf %s "$thai" | iconv -f UTF-8 -t TIS-620)"
    done <"$progress"
  } >PROGRESS.TXT
fi
