# Makes two lessons for the tone trainer's scenarios, with clips of 400 + 10 k samples so
# that a play line names the entry. Lesson 001: words of one syllable in sets that differ
# only by tone (ใกล้/ไกล, ไม่/ใหม่/ไหม, มา/ม้า/หมา), a word of two syllables and a word whose
# transcription gives another tone than its spelling (both left out). Lesson 002: ปา/ป่า/ป้า,
# เสือ/เสื้อ, ข้าว and ไกล again (asked once).
. "$SCENARIOS/fixtures.sh"
mkdir -p src/clips
bitmap 0 160 0 >RICHTIG.BMP
bitmap 0 0 200 >FALSCH.BMP
bitmap 255 255 255 >LEER.BMP
lesson() {
  local n=$1 title=$2
  {
    printf 'title_de\tWörter: %s\ntitle_fr\tMots : %s\ntitle_gb\tWords: %s\ntitle_nl\tWoorden: %s\n' "$title" "$title" "$title" "$title"
    printf 'thai\tde_phonetic\tde_word\tfr_phonetic\tfr_word\tgb_phonetic\tgb_word\tnl_phonetic\tnl_word\tsound\n'
    k=0
    while IFS=$'\t' read -r thai ph de fr gb nl; do
      k=$((k + 1))
      wave $((400 * n + 10 * k)) >"src/clips/$n-$k.wav"
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\tclips/%d-%d.wav\n' "$thai" "$ph" "$de" "$ph" "$fr" "$ph" "$gb" "$ph" "$nl" "$n" "$k"
    done
  } >"src/00$n.tsv"
  "$VOCARRO_LESSON" build "src/00$n.tsv" --out . --number "$n" >/dev/null
}
lesson 1 Töne <<'TABLE'
ใกล้	klâi	nah	près	near	dichtbij
ไกล	klai	weit	loin	far	ver
ไม่	mâi	nicht	ne pas	not	niet
ใหม่	mài	neu	nouveau	new	nieuw
ไหม	mäi	(Frage)	(question)	(question)	(vraag)
มา	maa	kommen	venir	come	komen
ม้า	máa	Pferd	cheval	horse	paard
หมา	mäa	Hund	chien	dog	hond
สวัสดี	sà-wàt-dii	Hallo	bonjour	hello	hallo
ช้า	tschaa	langsam	lent	slow	langzaam
TABLE
lesson 2 Wörter <<'TABLE'
ปา	paa	werfen	lancer	throw	gooien
ป่า	pàa	Wald	forêt	forest	bos
ป้า	pâa	Tante	tante	aunt	tante
เสือ	süea	Tiger	tigre	tiger	tijger
เสื้อ	sûea	Hemd	chemise	shirt	hemd
ข้าว	khâao	Reis	riz	rice	rijst
ไกล	klai	weit	loin	far	ver
TABLE
