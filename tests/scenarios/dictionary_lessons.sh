# Lesson files for the dictionary scenarios, made with the lesson tool from small tables.
# Sourced by the dictionary_*.setup scripts.

. "$SCENARIOS/fixtures.sh"

# lesson N GERMAN_TITLE: builds lesson N from the table rows on standard input (columns of
# the header line below). Entry k gets a clip of 10 * k + N samples, so each clip is known
# by its size in the trace.
lesson() {
  local n=$1 title=$2 k=0 row
  mkdir -p clips
  {
    printf 'title_de\t%s\ntitle_fr\tMots\ntitle_gb\tWords\ntitle_nl\tWoorden\n' "$title"
    printf 'thai\tde_phonetic\tde_word\tde_remark\tgb_phonetic\tgb_word\tgb_remark\tnl_word\tsound\n'
    while IFS= read -r row; do
      k=$((k + 1))
      wave $((10 * k + n)) >"clips/$n-$k.wav"
      printf '%s\tclips/%s-%s.wav\n' "$row" "$n" "$k"
    done
  } >"lesson$n.tsv"
  "$VOCARRO_LESSON" build "lesson$n.tsv" --out . --number "$n" >/dev/null
  rm -rf clips "lesson$n.tsv"
}

# Drinks and animals as lesson number $1; the tea has no English word.
drinks() {
  lesson "$1" "Wörter: Getränke" <<'ROWS'
น้ำ	nam	Wasser		naam	water		water
ชา	chaa	Tee		chaa			thee
นม	nom	Milch		nom	milk		melk
เบียร์	bia	Bier		bia	beer		bier
กาแฟ	kaafee	Kaffee	heiß	gaafae	coffee	hot	koffie
ROWS
}
animals() {
  lesson "$1" "Wörter: Tiere" <<'ROWS'
หมา	maa	Hund		maa	dog		hond
ไก่	kai	Huhn		gai	chicken		kip
ปลา	plaa	Fisch		plaa	fish		vis
นก	nok	Vogel		nok	bird		vogel
ม้า	maa	Pferd		maa	horse		paard
วัว	wua	Kuh		wua	cow		koe
แมว	maeo	  Katze 	miaut	maew	cat	meows	kat
ROWS
}
# Houses, as a word lesson; the houseboat has no Dutch word.
houses() {
  lesson "$1" "Wörter und Sätze" <<'ROWS'
บ้าน	baan	Haus		baan	house		huis
การบ้าน	kaan baan	Hausaufgabe		gaan baan	homework		huiswerk
เรือนแพ	ruean phae	Haus Boot		ruean phae	houseboat		
ROWS
}
# A lesson that is not a word lesson.
numbers() {
  lesson "$1" "Zahlen" <<'ROWS'
หนึ่ง	nüng	eins		nueng	one		een
ROWS
}
