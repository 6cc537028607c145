# Makes lesson 001 for the learn and quiz scenarios with the lesson tool: the first N entries
# (default 10) of the table below, each with a clip of its own size (8-bit mono, 11025 Hz,
# entry k has 10 k silent samples, so its clip is 44 + 10 k bytes and the play lines show
# which entry was spoken), and the three answer pictures as tiny 4 x 4 bitmaps of one colour
# each (right green, wrong red, open grey). $1 is N; $2, when given, is the entry order
# written into the settings file.
entries=${1:-10}
. "$SCENARIOS/fixtures.sh"
mkdir -p src/clips
{
  printf 'title_de\tWörter: Familie\ntitle_fr\tMots : famille\ntitle_gb\tWords: family\ntitle_nl\tWoorden: familie\n'
  printf 'thai\tde_phonetic\tde_word\tde_literal\tde_remark\tgb_phonetic\tgb_word\tgb_literal\tgb_remark\tsound\n'
  k=0
  while IFS=$'\t' read -r thai ph word literal remark gbword; do
    k=$((k + 1))
    [ "$k" -le "$entries" ] || break
    wave $((10 * k)) >"src/clips/$k.wav"
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t\t\tclips/%d.wav\n' "$thai" "$ph" "$word" "$literal" "$remark" "$ph" "$gbword" "$k"
  done <<'TABLE'
พ่อ	phoo	Vater	Vater	männlich	father
แม่	mää	Mutter	Mutter	-	mother
พี่	phii	älteres Geschwister	älter	Anrede	elder sibling
น้อง	noong	jüngeres Geschwister	jünger	Anrede	younger sibling
ลูก	luuk	Kind	Kind	Sohn oder Tochter	child
ปู่	puu	Opa (Vater)	Großvater	väterlicherseits	grandfather
ย่า	jaa	Oma (Vater)	Großmutter	väterlicherseits	grandmother
ตา	taa	Opa (Mutter)	Großvater	mütterlicherseits	grandfather
ยาย	jaai	Oma (Mutter)	Großmutter	mütterlicherseits	grandmother
ลุง	lung	Onkel	Onkel älter	älter als ein Elternteil	uncle
TABLE
} >src/001.tsv
"$VOCARRO_LESSON" build src/001.tsv --out . --number 1 >/dev/null
bitmap 0 160 0 >RICHTIG.BMP
bitmap 0 0 200 >FALSCH.BMP
bitmap 192 192 192 >LEER.BMP
if [ -n "${2:-}" ]; then printf 'n\r\nD\r\n%s\r\nThaiLautschrift\r\n\r\n\r\n\r\n\r\n\r\n\r\n' "$2" >VOCA212.CFG; fi
