# Makes lesson 001 for the learn and quiz scenarios with the lesson tool: the first N entries
# (default 10) of the table below, each with a clip of its own size (8-bit mono, 11025 Hz,
# entry k has 10 k silent samples, so its clip is 44 + 10 k bytes and the play lines show
# which entry was spoken), and the three answer pictures as tiny 4 x 4 bitmaps of one colour
# each (right green, wrong red, open grey). $1 is N; $2, when given, is the entry order
# written into the settings file.
entries=${1:-10}
le() {
  local value=$1 bytes=$2 i
  for ((i = 0; i < bytes; i++)); do
    printf "\\x$(printf %02x $((value & 255)))"
    value=$((value >> 8))
  done
}
wave() {
  local samples=$1
  printf RIFF; le $((36 + samples)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 1 2; le 11025 4; le 11025 4
  le 1 2; le 8 2; printf data; le "$samples" 4
  head -c "$samples" /dev/zero | tr '\0' '\200'
}
bitmap() {
  local blue=$1 green=$2 red=$3 i
  printf BM; le 102 4; le 0 4; le 54 4
  le 40 4; le 4 4; le 4 4; le 1 2; le 24 2; le 0 4; le 48 4; le 2835 4; le 2835 4; le 0 4; le 0 4
  for ((i = 0; i < 16; i++)); do le "$blue" 1; le "$green" 1; le "$red" 1; done
}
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
