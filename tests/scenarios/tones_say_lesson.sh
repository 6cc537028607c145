# Makes a lesson for the "say it" scenarios from clips of the bundled voice: ข้าว (rice,
# falling), and when asked for it ข้าวผัด (fried rice: falling, low) instead. The learner's
# voice comes from files beside it (--microphone): the same clip said back (right) and ขาว
# (white, rising) said for ข้าว (wrong).
. "$SCENARIOS/fixtures.sh"
clips="$SCENARIOS/../../data/sample/src/clips"
mkdir -p src/clips
bitmap 0 160 0 >RICHTIG.BMP
bitmap 0 0 200 >FALSCH.BMP
bitmap 255 255 255 >LEER.BMP
cp "$clips/013/08.wav" src/clips/rice.wav
cp "$clips/015/07.wav" src/clips/fried-rice.wav
cp "$clips/013/08.wav" said-rice.wav
cp "$clips/013/06.wav" said-white.wav
cp "$clips/015/07.wav" said-fried-rice.wav
{
  printf 'title_de\tWörter: Reis\ntitle_fr\tMots : riz\ntitle_gb\tWords: rice\ntitle_nl\tWoorden: rijst\n'
  printf 'thai\tde_phonetic\tde_word\tfr_phonetic\tfr_word\tgb_phonetic\tgb_word\tnl_phonetic\tnl_word\tsound\n'
  if [ "${1:-}" = phrase ]; then
    printf 'ข้าวผัด\tkhâao phàt\tgebratener Reis\tkhâao phàt\triz sauté\tkhâao phàt\tfried rice\tkhâao phàt\tgebakken rijst\tclips/fried-rice.wav\n'
  else
    printf 'ข้าว\tkhâao\tReis\tkhâao\triz\tkhâao\trice\tkhâao\trijst\tclips/rice.wav\n'
  fi
} >src/001.tsv
"$VOCARRO_LESSON" build src/001.tsv --out . --number 1 >/dev/null
