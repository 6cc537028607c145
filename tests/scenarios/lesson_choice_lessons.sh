# Writes the lessons of the lesson choice scenarios with the lesson tool: 001 and 002 with
# words, 003 with a blank German title, and 005, which comes after the gap at 004 and so is
# never listed.
lesson() {
  local number=$1 de=$2 fr=$3 gb=$4 nl=$5 words=$6 i
  {
    printf 'title_de\t%s\ntitle_fr\t%s\ntitle_gb\t%s\ntitle_nl\t%s\n' "$de" "$fr" "$gb" "$nl"
    printf 'thai\tde_phonetic\tde_word\tfr_word\tgb_word\tnl_word\n'
    for ((i = 1; i <= words; i++)); do
      printf 'ก\tko%d\tWort%d\tmot%d\tword%d\twoord%d\n' "$i" "$i" "$i" "$i" "$i"
    done
  } >"lesson$number.tsv"
  "$VOCARRO_LESSON" build "lesson$number.tsv" --out . --number "$number" --no-sound >/dev/null
  rm "lesson$number.tsv"
}
lesson 1 'Wörter: Familie' 'Mots : la famille' 'Words: family' 'Woorden: familie' 3
lesson 2 'Wörter: Farben' 'Mots : les couleurs' 'Words: colours' 'Woorden: kleuren' 2
lesson 3 ' ' ' ' ' ' ' ' 1
lesson 5 'Fünf' 'Cinq' 'Five' 'Vijf' 1
